// Catches a fault while a view (or a dialog) is drawn, so that it stops that view alone
// instead of blanking the window: the fault's text and a way back to the library.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { useTranslation } from "react-i18next";
import FaultScreen from "./FaultScreen";

interface ViewErrorBoundaryProps {
  children: ReactNode;
  /** Leaves for the library; the boundary draws its children again afterwards. */
  onBack: () => void;
}

interface ViewErrorBoundaryState {
  fault: unknown;
}

function faultText(fault: unknown): string {
  return fault instanceof Error ? fault.message || fault.name : String(fault);
}

function ViewFault({ fault, onBack }: { fault: unknown; onBack: () => void }) {
  const { t } = useTranslation();
  return (
    <FaultScreen
      testId="view-fault"
      heading={t("frame.viewFailed")}
      cause={faultText(fault)}
      reassurance={t("frame.viewFailedHint")}
      action={t("nav.backToLibrary")}
      onAction={onBack}
    />
  );
}

export default class ViewErrorBoundary extends Component<
  ViewErrorBoundaryProps,
  ViewErrorBoundaryState
> {
  state: ViewErrorBoundaryState = { fault: null };

  static getDerivedStateFromError(fault: unknown): ViewErrorBoundaryState {
    // A thrown null or undefined is still a fault.
    return { fault: fault ?? new Error("unknown fault") };
  }

  componentDidCatch(fault: unknown, info: ErrorInfo) {
    console.error("A view failed to draw:", fault, info.componentStack);
  }

  private back = () => {
    this.props.onBack();
    this.setState({ fault: null });
  };

  render() {
    if (this.state.fault !== null) return <ViewFault fault={this.state.fault} onBack={this.back} />;
    return this.props.children;
  }
}
