// The tag panel: the ten most used tags as received (largest count first), each bar a share
// of the top tag's count, so the top tag fills its track.
import { Tag as TagIcon } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { TagStatistics } from "../core/types";
import { barShare } from "./barShare";
import CountBarRow from "./CountBarRow";
import EmptyPanelText from "./EmptyPanelText";
import StatsPanel from "./StatsPanel";

const SHOWN_TAGS = 10;

interface TagCountsProps {
  tags: TagStatistics[];
}

export default function TagCounts({ tags }: TagCountsProps) {
  const { t } = useTranslation();
  const top = tags.slice(0, SHOWN_TAGS);
  const topCount = top[0]?.note_count ?? 0;
  return (
    <StatsPanel icon={TagIcon} heading={t("analytics.popularTags")} testId="tag-panel">
      {top.length === 0 ? (
        <EmptyPanelText text={t("analytics.noTagData")} />
      ) : (
        <ul>
          {top.map((tag) => (
            <CountBarRow
              key={tag.tag_id}
              name={`#${tag.tag_name}`}
              count={tag.note_count}
              share={barShare(tag.note_count, topCount)}
            />
          ))}
        </ul>
      )}
    </StatsPanel>
  );
}
