// The edit form of one AI configuration: key (masked unless asked), base address, model,
// temperature, token limit and the active box, with Save and Cancel.
import { Eye, EyeOff, Save } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { AIConfig } from "../core/types";
import Field from "../components/Field";
import { defaultBaseUrl, defaultModel } from "./platforms";
import { readBaseUrl, readMaxTokens, readTemperature } from "./configInput";

interface AiConfigFormProps {
  config: AIConfig;
  onChange: (next: AIConfig) => void;
  keyVisible: boolean;
  onToggleKeyVisible: () => void;
  saving: boolean;
  onSave: () => void;
  onCancel: () => void;
}

const FIELD =
  "w-full rounded-lg border border-gray-300 px-3 py-2 text-sm text-gray-900 focus:border-blue-500 focus:outline-none";

function FormButtons(props: { saving: boolean; onSave: () => void; onCancel: () => void }) {
  const { t } = useTranslation();
  return (
    <div className="flex gap-3">
      <button
        type="button"
        disabled={props.saving}
        onClick={props.onSave}
        className="flex flex-1 items-center justify-center gap-2 rounded-lg bg-blue-600 px-4 py-2 font-medium text-white hover:bg-blue-700 disabled:cursor-not-allowed disabled:opacity-50"
      >
        <Save size={18} aria-hidden="true" />
        {props.saving ? t("ai.saving") : t("ai.save")}
      </button>
      <button
        type="button"
        onClick={props.onCancel}
        className="flex-1 rounded-lg border border-gray-300 px-4 py-2 font-medium text-gray-700 hover:bg-gray-50"
      >
        {t("ai.cancel")}
      </button>
    </div>
  );
}

export default function AiConfigForm(props: AiConfigFormProps) {
  const { config, onChange, keyVisible } = props;
  const { t } = useTranslation();
  const set = (patch: Partial<AIConfig>) => onChange({ ...config, ...patch });
  const fieldId = (name: string) => `ai-${config.id}-${name}`;
  const baseDefault = defaultBaseUrl(config.platform);
  const keyLabel = (
    <>
      {t("ai.apiKey")} <span className="text-red-500">*</span>
    </>
  );

  return (
    <div className="mt-4 space-y-4">
      <Field label={keyLabel} tone="light" htmlFor={fieldId("key")}>
        <div className="relative">
          <input
            id={fieldId("key")}
            type={keyVisible ? "text" : "password"}
            className={FIELD + " pr-10"}
            placeholder={t("ai.apiKeyPlaceholder")}
            value={config.api_key ?? ""}
            onChange={(e) => set({ api_key: e.target.value })}
          />
          <button
            type="button"
            aria-label={keyVisible ? "Hide API Key" : "Show API Key"}
            onClick={props.onToggleKeyVisible}
            className="absolute right-2 top-1/2 -translate-y-1/2 text-gray-500 hover:text-gray-700"
          >
            {keyVisible ? <EyeOff size={18} /> : <Eye size={18} />}
          </button>
        </div>
      </Field>
      <Field label="Base URL" tone="light" htmlFor={fieldId("base")}>
        <input
          id={fieldId("base")}
          type="text"
          className={FIELD}
          placeholder={baseDefault || "Base URL"}
          value={config.base_url || baseDefault}
          onChange={(e) => set({ base_url: readBaseUrl(e.target.value) })}
        />
      </Field>
      <Field label={t("ai.model")} tone="light" htmlFor={fieldId("model")}>
        <input
          id={fieldId("model")}
          type="text"
          className={FIELD}
          placeholder={defaultModel(config.platform) || "Model"}
          value={config.model}
          onChange={(e) => set({ model: e.target.value })}
        />
      </Field>
      <div className="grid grid-cols-2 gap-4">
        <Field label={`${t("ai.temperature")} (0-2)`} tone="light" htmlFor={fieldId("temperature")}>
          <input
            id={fieldId("temperature")}
            type="number"
            min={0}
            max={2}
            step={0.1}
            className={FIELD}
            value={config.temperature}
            onChange={(e) => set({ temperature: readTemperature(e.target.value) })}
          />
        </Field>
        <Field label={t("ai.maxTokens")} tone="light" htmlFor={fieldId("tokens")}>
          <input
            id={fieldId("tokens")}
            type="number"
            min={100}
            max={8000}
            className={FIELD}
            value={config.max_tokens}
            onChange={(e) => set({ max_tokens: readMaxTokens(e.target.value) })}
          />
        </Field>
      </div>
      <div className="flex items-center gap-2">
        <input
          id={fieldId("active")}
          type="checkbox"
          className="h-4 w-4"
          checked={config.is_active}
          onChange={(e) => set({ is_active: e.target.checked })}
        />
        <label htmlFor={fieldId("active")} className="text-sm text-gray-700">
          {t("ai.activateConfig")}
        </label>
      </div>
      <FormButtons saving={props.saving} onSave={props.onSave} onCancel={props.onCancel} />
    </div>
  );
}
