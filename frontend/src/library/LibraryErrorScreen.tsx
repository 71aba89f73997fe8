// Shown instead of every view when the library cannot be used (a damaged or newer library
// file, a missing or replaced key file): the core's own words for the cause, that nothing
// was changed, and a retry, rather than an empty library that reads as if all were well.
import { useTranslation } from "react-i18next";
import FaultScreen from "../components/FaultScreen";

interface LibraryErrorScreenProps {
  cause: string;
  onRetry: () => void;
}

export default function LibraryErrorScreen({ cause, onRetry }: LibraryErrorScreenProps) {
  const { t } = useTranslation();
  const nothingChanged = t("library.nothingChanged");
  // Some of the core's texts say it already; the screen says it once.
  const saidByTheCause = cause.includes(nothingChanged.replace(/[。.]$/u, ""));
  return (
    <FaultScreen
      testId="library-error"
      heading={t("library.cannotOpen")}
      cause={cause}
      reassurance={saidByTheCause ? "" : nothingChanged}
      action={t("library.retry")}
      onAction={onRetry}
    />
  );
}
