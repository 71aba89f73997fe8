// One stored AI configuration in the AI configuration dialog: its platform title, whether it is
// active and configured, and the edit form while it is being edited.
import type { ReactNode } from "react";
import { useTranslation } from "react-i18next";
import type { AIConfig } from "../core/types";
import { platformLabel } from "./platforms";

interface AiConfigCardProps {
  config: AIConfig;
  /** Whether any configuration is being edited: Configure shows only while none is. */
  editing: boolean;
  onConfigure: () => void;
  /** The edit form, when this card is the one being edited. */
  form: ReactNode;
}

export default function AiConfigCard({ config, editing, onConfigure, form }: AiConfigCardProps) {
  const { t } = useTranslation();
  return (
    <div
      className="rounded-lg border border-gray-200 p-4"
      data-testid={`ai-config-${config.platform}`}
    >
      <div className="flex items-start justify-between gap-4">
        <div>
          <h3 className="font-semibold text-gray-900">{platformLabel(config.platform, t)}</h3>
          {config.is_active ? (
            <p className="text-xs text-green-600">{t("ai.currentActive")}</p>
          ) : null}
        </div>
        {editing ? null : (
          <button
            type="button"
            onClick={onConfigure}
            className="shrink-0 rounded-lg bg-blue-600 px-3 py-1.5 text-sm font-medium text-white hover:bg-blue-700"
          >
            {t("ai.configure")}
          </button>
        )}
      </div>
      {form ??
        (config.api_key ? (
          <p className="mt-2 text-sm text-green-600">{t("ai.configured")}</p>
        ) : (
          <p className="mt-2 text-sm text-gray-500">{t("ai.notConfigured")}</p>
        ))}
    </div>
  );
}
