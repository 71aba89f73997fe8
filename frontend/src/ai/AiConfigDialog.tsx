// The AI configuration dialog: lists the stored provider configurations and edits one at a
// time. Always drawn in the light scheme; lives inside the settings dialog.
import { useCallback, useEffect, useEffectEvent, useState } from "react";
import { useTranslation } from "react-i18next";
import type { AIConfig } from "../core/types";
import { getAiConfigs, updateAiConfig } from "./api";
import { isBlankKey } from "./configInput";
import { useLatestLoad } from "../core/useLatestLoad";
import AiConfigCard from "./AiConfigCard";
import AiConfigForm from "./AiConfigForm";
import CloseButton from "../components/CloseButton";
import ModalOverlay from "../components/ModalOverlay";

const NO_CONFIGS: AIConfig[] = [];

interface AiConfigDialogProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess: () => void;
}

export default function AiConfigDialog({ isOpen, onClose, onSuccess }: AiConfigDialogProps) {
  const { t } = useTranslation();
  // A list requested before a newer one never overwrites it.
  const list = useLatestLoad<AIConfig[]>(NO_CONFIGS);
  const { value: configs, load } = list;
  const [edit, setEdit] = useState<AIConfig | null>(null);
  const [keyVisible, setKeyVisible] = useState<Record<number, boolean>>({});
  const [saving, setSaving] = useState(false);

  const loadConfigs = useCallback(async () => {
    const outcome = await load(getAiConfigs);
    if (outcome.kind !== "failed" || !outcome.current) return;
    console.error(t("ai.loadConfigFailed"), outcome.error);
    window.alert(t("ai.loadConfigFailedAlert"));
  }, [load, t]);

  // Reload only when the dialog opens, not when the language (and with it loadConfigs) changes.
  const loadOnOpen = useEffectEvent(() => void loadConfigs());
  useEffect(() => {
    if (isOpen) loadOnOpen();
  }, [isOpen]);

  const save = async () => {
    if (!edit) return;
    if (isBlankKey(edit.api_key)) {
      window.alert(t("ai.apiKeyRequired"));
      return;
    }
    setSaving(true);
    try {
      const config: AIConfig = {
        id: edit.id,
        platform: edit.platform,
        api_key: edit.api_key,
        base_url: edit.base_url,
        model: edit.model,
        temperature: edit.temperature,
        max_tokens: edit.max_tokens,
        is_active: edit.is_active,
      };
      await updateAiConfig(config);
      await loadConfigs();
      setEdit(null);
      onSuccess();
    } catch (error) {
      console.error(t("ai.saveConfigFailed"), error);
      window.alert(`${t("ai.saveConfigFailed")}: ${String(error)}`);
    } finally {
      setSaving(false);
    }
  };

  if (!isOpen) return null;
  return (
    <ModalOverlay
      label={t("ai.config")}
      overlayClassName="z-[60] p-4"
      panelClassName="flex max-h-[90vh] w-full max-w-4xl flex-col overflow-hidden rounded-lg bg-white"
    >
      <div className="flex items-center justify-between border-b border-gray-200 p-4">
        <h2 className="text-xl font-bold text-gray-900">{t("ai.config")}</h2>
        <CloseButton onClick={onClose} tone="light" />
      </div>
      {/* Room below the last card, so it scrolls clear of the floating theme button. */}
      <div className="flex-1 space-y-4 overflow-y-auto p-4 pb-24">
        {configs.map((config) => (
          <AiConfigCard
            key={config.id}
            config={config}
            editing={edit !== null}
            onConfigure={() => setEdit({ ...config })}
            form={
              edit?.id === config.id ? (
                <AiConfigForm
                  config={edit}
                  onChange={setEdit}
                  keyVisible={keyVisible[config.id] === true}
                  onToggleKeyVisible={() =>
                    setKeyVisible((shown) => ({ ...shown, [config.id]: !shown[config.id] }))
                  }
                  saving={saving}
                  onSave={() => void save()}
                  onCancel={() => setEdit(null)}
                />
              ) : null
            }
          />
        ))}
      </div>
    </ModalOverlay>
  );
}
