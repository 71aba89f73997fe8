// One book of the library grid: cover (image or gradient), title, author and the page's own
// reading percentage. A control of its own: reached with Tab, opened with a click, Enter or
// Space. Redrawn only when its book or click handler changes, or the pointer enters or leaves.
import { memo, useState, type KeyboardEvent } from "react";
import { BookOpen } from "lucide-react";
import { useTranslation } from "react-i18next";
import type { LibraryBook } from "../core/types";
import { shownAuthor, shownTitle } from "./bookNames";

// The pointer's presence is followed by the card itself (not :hover), so it reads as hovered
// whenever a pointer event says so.
const HOVERED =
  "border-action [box-shadow:0_20px_25px_-5px_rgba(0,0,0,0.3),0_10px_10px_-5px_rgba(0,0,0,0.14)]";
const RESTING =
  "border-line [box-shadow:0_10px_15px_-3px_rgba(0,0,0,0.1),0_4px_6px_-2px_rgba(0,0,0,0.05)]";
/** A card's height: cover 256, text area 20 + 28 + 4 + 20 + 16 + 16 + 8 + 8 + 20, border 2. */
export const CARD_HEIGHT_PX = 398;

interface BookCardProps {
  book: LibraryBook;
  onClick: (book: LibraryBook) => void;
}

function BookCard({ book, onClick }: BookCardProps) {
  const [hovered, setHovered] = useState(false);
  const { t } = useTranslation();
  const title = shownTitle(book.title, t);
  const author = shownAuthor(book.author, t);
  // The percentage reads in English in both languages, as the card has always shown it.
  const progress = `${book.progress}% Read`;
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.target !== event.currentTarget) return;
    if (event.key !== "Enter" && event.key !== " ") return;
    // Space would otherwise scroll the grid.
    event.preventDefault();
    if (!event.repeat) onClick(book);
  };
  return (
    <div
      data-testid="book-card"
      role="button"
      tabIndex={0}
      aria-label={`${title}, ${author}, ${progress}`}
      onClick={() => onClick(book)}
      onKeyDown={onKeyDown}
      onMouseEnter={() => setHovered(true)}
      onMouseLeave={() => setHovered(false)}
      className={`cursor-pointer overflow-hidden rounded-xl border bg-surface transition-all duration-200 ${hovered ? HOVERED : RESTING}`}
    >
      <div className="relative h-64 overflow-hidden">
        {book.coverImage ? (
          <img src={book.coverImage} alt={title} className="h-full w-full object-cover" />
        ) : (
          <div className="relative h-full w-full" style={{ backgroundImage: book.coverColor }}>
            <div className="absolute inset-0 bg-black/20" />
            <div className="absolute inset-0 flex items-center justify-center">
              <BookOpen size={80} className="text-white/40" aria-hidden="true" />
            </div>
          </div>
        )}
      </div>
      <div className="p-5">
        <h3 className="mb-1 truncate text-lg font-bold text-primary" title={title}>
          {title}
        </h3>
        <p className="mb-4 truncate text-sm text-muted">{author}</p>
        <p className="mb-2 text-xs text-muted">{progress}</p>
        <div className="h-2 w-full overflow-hidden rounded-full bg-line">
          <div
            data-testid="book-progress-fill"
            className="h-full rounded-full bg-progress transition-[width] duration-500"
            style={{ width: `${book.progress}%` }}
          />
        </div>
      </div>
    </div>
  );
}

export default memo(BookCard);
