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
  /** Present only when the stored text does not open with the library's key: the reason
   *  (content and/or highlighted_text are null then). */
  unreadable?: string;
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

/** One entry of `get_library_progress`: a book's listed chapter count and its saved chapter. */
export interface BookReadingState {
  book_id: number;
  /** The chapters `get_book_details` lists: 0 until the book is completed. */
  chapter_count: number;
  /** The saved chapter of `get_reading_progress`, or null without a saved position. */
  chapter_index: number | null;
}

/** The request of `create_note`. Fields the page has no value for are left out. */
export interface CreateNoteRequest {
  title: string;
  content?: string | null;
  category_id?: number | null;
  book_id?: number | null;
  chapter_index?: number | null;
  highlighted_text?: string | null;
  annotation_type?: string | null;
  position_start?: number | null;
  position_end?: number | null;
  tag_ids?: number[] | null;
}

/** The request of `update_note`: a field left out keeps its stored value. */
export interface UpdateNoteRequest {
  id: number;
  title?: string | null;
  content?: string | null;
  /** Absent or null keeps the stored category; 0 clears it. */
  category_id?: number | null;
  tag_ids?: number[] | null;
}

/** The request of `search_notes`. */
export interface SearchNotesRequest {
  query: string;
  category_id?: number | null;
  tag_id?: number | null;
  tag_ids?: number[] | null;
  start_date?: string | null;
  end_date?: string | null;
  sort_by?: string | null;
  sort_order?: string | null;
  limit?: number | null;
  offset?: number | null;
}

/** The request of `call_ai_assistant`; an action outside the four gets a general prompt. */
export interface AIRequest {
  note_content: string;
  note_title: string;
  highlighted_text?: string | null;
  action: string;
}

/** One turn of the chapter chat's history. */
export interface ChatMessage {
  role: string;
  content: string;
}

export type ReadingUnitContentType = "frontmatter" | "body" | "backmatter";

/** One entry of `get_reading_units`. */
export interface ReadingUnit {
  id: string;
  book_id: number;
  title: string;
  level: number;
  parent_id: string | null;
  segment_ids: string[];
  start_block_id: number;
  end_block_id: number;
  source: string;
  content_type: ReadingUnitContentType | null;
  summary: { text: string; generated_at: number; model: string } | null;
}

/** One entry of `get_debug_data`: the scoring trace of one candidate segment. */
export interface DebugSegmentScore {
  segment_id: string;
  scores: Record<string, number>;
  weights: Record<string, number>;
  total_score: number;
  decision: "merge" | "createnew";
  decision_reason: string;
  fallback: boolean;
  fallback_reason: string | null;
  content_type: ReadingUnitContentType | null;
  level: number | null;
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
