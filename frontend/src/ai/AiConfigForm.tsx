// The edit form of one AI configuration: key (masked unless asked), base address, model,
// temperature, token limit and the active box, with Save and Cancel.
import { Eye, EyeOff, Save } from "lucide-react";
import { useState } from "react";
import { useTranslation } from "react-i18next";
import type { AIConfig } from "../core/types";
import Field from "../components/Field";
import { defaultBaseUrl, defaultModel } from "./platforms";
import {
  DEFAULT_MAX_TOKENS,
  DEFAULT_TEMPERATURE,
  readBaseUrl,
  readMaxTokens,
  readTemperature,
} from "./configInput";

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

function FormButtons(props: {
  saving: boolean;
  refused: boolean;
  onSave: () => void;
  onCancel: () => void;
}) {
  const { t } = useTranslation();
  return (
    <div className="flex gap-3">
      <button
        type="button"
        disabled={props.saving || props.refused}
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

/** The API key, masked unless its eye button was pressed. */
function KeyField(props: {
  id: string;
  value: string;
  visible: boolean;
  onChange: (key: string) => void;
  onToggleVisible: () => void;
}) {
  const { t } = useTranslation();
  const label = (
    <>
      {t("ai.apiKey")} <span className="text-red-500">*</span>
    </>
  );
  return (
    <Field label={label} tone="light" htmlFor={props.id}>
      <div className="relative">
        <input
          id={props.id}
          type={props.visible ? "text" : "password"}
          className={FIELD + " pr-10"}
          placeholder={t("ai.apiKeyPlaceholder")}
          value={props.value}
          onChange={(e) => props.onChange(e.target.value)}
        />
        <button
          type="button"
          aria-label={props.visible ? t("ai.hideApiKey") : t("ai.showApiKey")}
          onClick={props.onToggleVisible}
          className="absolute right-2 top-1/2 -translate-y-1/2 text-gray-500 hover:text-gray-700"
        >
          {props.visible ? <EyeOff size={18} /> : <Eye size={18} />}
        </button>
      </div>
    </Field>
  );
}

/** A number field that shows its text as typed and, when the text is refused, why. */
function NumberField(props: {
  id: string;
  label: string;
  text: string;
  placeholder: number;
  refusal: string | null;
  onText: (text: string) => void;
}) {
  const errorId = `${props.id}-error`;
  return (
    <Field label={props.label} tone="light" htmlFor={props.id}>
      <input
        id={props.id}
        type="text"
        inputMode="decimal"
        className={FIELD + (props.refusal ? " border-red-500" : "")}
        placeholder={String(props.placeholder)}
        aria-invalid={props.refusal !== null}
        aria-describedby={props.refusal ? errorId : undefined}
        value={props.text}
        onChange={(e) => props.onText(e.target.value)}
      />
      {props.refusal ? (
        <p id={errorId} role="alert" className="mt-1 text-xs text-red-600">
          {props.refusal}
        </p>
      ) : null}
    </Field>
  );
}

export default function AiConfigForm(props: AiConfigFormProps) {
  const { config, onChange, keyVisible } = props;
  const { t } = useTranslation();
  const set = (patch: Partial<AIConfig>) => onChange({ ...config, ...patch });
  // The number fields' texts as typed; the configuration takes each value the text reads as.
  const [temperatureText, setTemperatureText] = useState(String(config.temperature));
  const [tokensText, setTokensText] = useState(String(config.max_tokens));
  const temperatureRefused = readTemperature(temperatureText) === null;
  const tokensRefused = readMaxTokens(tokensText) === null;
  const fieldId = (name: string) => `ai-${config.id}-${name}`;
  const baseDefault = defaultBaseUrl(config.platform);

  return (
    <div className="mt-4 space-y-4">
      <KeyField
        id={fieldId("key")}
        value={config.api_key ?? ""}
        visible={keyVisible}
        onChange={(api_key) => set({ api_key })}
        onToggleVisible={props.onToggleKeyVisible}
      />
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
        <NumberField
          id={fieldId("temperature")}
          label={`${t("ai.temperature")} (0-2)`}
          text={temperatureText}
          placeholder={DEFAULT_TEMPERATURE}
          refusal={temperatureRefused ? t("ai.temperatureRefused") : null}
          onText={(text) => {
            setTemperatureText(text);
            const value = readTemperature(text);
            if (value !== null) set({ temperature: value });
          }}
        />
        <NumberField
          id={fieldId("tokens")}
          label={t("ai.maxTokens")}
          text={tokensText}
          placeholder={DEFAULT_MAX_TOKENS}
          refusal={tokensRefused ? t("ai.maxTokensRefused") : null}
          onText={(text) => {
            setTokensText(text);
            const value = readMaxTokens(text);
            if (value !== null) set({ max_tokens: value });
          }}
        />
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
      <FormButtons
        saving={props.saving}
        refused={temperatureRefused || tokensRefused}
        onSave={props.onSave}
        onCancel={props.onCancel}
      />
    </div>
  );
}
