// The title group of a view's header: a large icon in the accent colour and the view's title.
import type { LucideIcon } from "lucide-react";

interface HeaderTitleProps {
  icon: LucideIcon;
  title: string;
}

export default function HeaderTitle({ icon: Icon, title }: HeaderTitleProps) {
  return (
    <div className="flex shrink-0 items-center gap-3">
      <Icon size={32} className="text-accent" aria-hidden="true" />
      <h1 className="whitespace-nowrap text-2xl font-bold text-primary">{title}</h1>
    </div>
  );
}
