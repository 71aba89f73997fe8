// The title group of a view's header: a large icon in the accent colour and the view's title.
import type { LucideIcon } from "lucide-react";
import { paletteOf, type Theme } from "../theme/palette";

interface HeaderTitleProps {
  icon: LucideIcon;
  title: string;
  theme?: Theme;
}

export default function HeaderTitle({ icon: Icon, title, theme }: HeaderTitleProps) {
  const palette = paletteOf(theme);
  return (
    <div className="flex shrink-0 items-center gap-3">
      <Icon size={32} style={{ color: palette.accent }} aria-hidden="true" />
      <h1 className="whitespace-nowrap text-2xl font-bold" style={{ color: palette.primaryText }}>
        {title}
      </h1>
    </div>
  );
}
