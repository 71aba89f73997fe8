// The core's records as the page reads them (snake_case keys, exactly as the commands answer)
// and the page's own view records built from them.

export interface Book {
  id: number;
  title: string;
  author: string;
  cover_image: string | null;
  progress?: number;
}

export interface ChapterInfo {
  id: string;
  title: string;
  heading_level: number | null;
}

export interface ChapterContentResponse {
  content: string;
  render_mode: string;
}

export interface ReadingProgress {
  chapter_index: number;
  scroll_offset: number;
}

export interface Tag {
  id: number;
  name: string;
  color: string | null;
}

export type Category = Tag;

export interface Note {
  id: number;
  title: string;
  content: string | null;
  category_id: number | null;
  category_name: string | null;
  book_id: number | null;
  chapter_index: number | null;
  highlighted_text: string | null;
  annotation_type: string | null;
  tags: Tag[];
  created_at: string;
  updated_at: string;
  deleted_at: string | null;
}

export interface AIConfig {
  id: number;
  platform: string;
  api_key: string | null;
  base_url: string | null;
  model: string;
  temperature: number;
  max_tokens: number;
  is_active: boolean;
}

/** Answer of `get_note_statistics`: note counts and note-action durations of a date range. */
export interface NoteStatistics {
  total_notes: number;
  today_created: number;
  week_created: number;
  avg_daily_created: number;
  total_duration_seconds: number;
  avg_session_duration_seconds: number;
}

/** One entry of `get_category_statistics`: the live notes of one category, of all time. */
export interface CategoryStatistics {
  category_id: number | null;
  category_name: string | null;
  note_count: number;
}

/** One entry of `get_tag_statistics`: the live notes carrying one tag, of all time. */
export interface TagStatistics {
  tag_id: number;
  tag_name: string;
  note_count: number;
}

/** Payload of the core's `import-progress` event. */
export interface ImportProgress {
  book_id: number;
  progress: number;
  status: string;
}

/** Payload of the core's `import-error` event. */
export interface ImportError {
  book_id: number;
  error: string;
}

/** One chapter of the open book; content and render mode stay empty until it is loaded. */
export interface ReaderChapter {
  id: string;
  title: string;
  content: string;
  renderMode: string;
  headingLevel?: number;
}

/** One entry of the library list. `progress` is the page's own percentage, 0 to 100. */
export interface LibraryBook {
  id: number;
  title: string;
  author: string;
  coverColor: string;
  coverImage: string | null;
  progress: number;
  chapters: ReaderChapter[];
}

export type View = "library" | "analytics" | "reading";
