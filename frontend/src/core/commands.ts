// The contract between the page and the core: every command the core answers, with the
// camelCase argument keys it takes and the record it answers, and the shell's own commands the
// page uses. `invoke` (api.ts) is typed by this map, so a misspelt name or key fails to compile.
// Optional arguments and request fields may be left out or sent as null; the core reads both as
// absent.
import type {
  AIConfig,
  AIRequest,
  Book,
  BookReadingState,
  Category,
  CategoryStatistics,
  ChapterContentResponse,
  ChapterInfo,
  ChatMessage,
  CreateNoteRequest,
  DebugSegmentScore,
  ImportError,
  ImportProgress,
  Note,
  NoteStatistics,
  ReadingProgress,
  ReadingUnit,
  SearchNotesRequest,
  Tag,
  TagStatistics,
  UpdateNoteRequest,
} from "./types";

/** A command without arguments: its argument object stays empty. */
type NoArgs = Record<string, never>;

interface Command<Args, Answer> {
  args: Args;
  answer: Answer;
}

/** The core's 40 commands (the command table of src/lib/command_table.cpp), in its order. */
export interface CoreCommands {
  upload_epub_file: Command<NoArgs, string>;
  import_book: Command<{ filePath: string }, number>;
  get_books: Command<NoArgs, Book[]>;
  get_book_details: Command<{ id: number }, ChapterInfo[]>;
  get_chapter_content: Command<{ bookId: number; chapterId: number }, ChapterContentResponse>;
  remove_book: Command<{ id: number }, null>;
  cleanup_orphaned_assets: Command<NoArgs, number>;
  create_note: Command<{ request: CreateNoteRequest }, Note>;
  get_notes: Command<
    { categoryId?: number | null; tagId?: number | null; bookId?: number | null },
    Note[]
  >;
  update_note: Command<{ request: UpdateNoteRequest }, Note>;
  delete_note: Command<{ id: number }, null>;
  get_trash_notes: Command<NoArgs, Note[]>;
  restore_note: Command<{ id: number }, null>;
  permanently_delete_note: Command<{ id: number }, null>;
  cleanup_trash: Command<NoArgs, number>;
  search_notes: Command<{ request: SearchNotesRequest }, Note[]>;
  get_categories: Command<NoArgs, Category[]>;
  get_tags: Command<NoArgs, Tag[]>;
  create_tag: Command<{ name: string; color?: string | null }, Tag>;
  get_note: Command<{ id: number }, Note>;
  record_note_action: Command<
    { noteId: number; actionType: string; durationSeconds?: number | null },
    null
  >;
  get_note_statistics: Command<
    { startDate?: string | null; endDate?: string | null },
    NoteStatistics
  >;
  get_category_statistics: Command<NoArgs, CategoryStatistics[]>;
  get_tag_statistics: Command<NoArgs, TagStatistics[]>;
  summarize_note: Command<{ noteId: number }, string>;
  generate_questions: Command<{ noteId: number }, string>;
  expand_note: Command<{ noteId: number }, string>;
  get_ai_suggestion: Command<{ noteId: number }, string>;
  get_ai_configs: Command<NoArgs, AIConfig[]>;
  update_ai_config: Command<{ config: AIConfig }, null>;
  call_ai_assistant: Command<{ request: AIRequest }, string>;
  explain_text: Command<{ selectedText: string; bookId: number; chapterIndex: number }, string>;
  chat_with_ai: Command<
    {
      userMessage: string;
      bookId: number;
      chapterIndex: number;
      chatHistory?: ChatMessage[] | null;
    },
    string
  >;
  get_debug_data: Command<{ bookId: number }, DebugSegmentScore[]>;
  get_reading_units: Command<{ bookId: number }, ReadingUnit[]>;
  save_reading_progress: Command<
    { bookId: number; chapterIndex: number; scrollOffset: number },
    null
  >;
  get_reading_progress: Command<{ bookId: number }, ReadingProgress | null>;
  get_library_progress: Command<NoArgs, BookReadingState[]>;
  debug_get_all_tags: Command<NoArgs, string>;
  cleanup_duplicate_categories: Command<NoArgs, string>;
}

/** The shell's own commands that the page calls: event subscription and full screen. */
export interface ShellCommands {
  "plugin:event|listen": Command<
    { event: string; target: { kind: "Any" }; handler: number },
    number
  >;
  "plugin:event|unlisten": Command<{ event: string; eventId: number }, null>;
  "plugin:window|is_fullscreen": Command<{ label: string }, boolean>;
  "plugin:window|set_fullscreen": Command<{ label: string; value: boolean }, null>;
}

export type Commands = CoreCommands & ShellCommands;
export type CommandName = keyof Commands;
export type ArgsOf<C extends CommandName> = Commands[C]["args"];
export type AnswerOf<C extends CommandName> = Commands[C]["answer"];

/** The core's events and their payloads. */
export interface CoreEvents {
  "book-added": number;
  "import-progress": ImportProgress;
  "import-error": ImportError;
}

export type EventName = keyof CoreEvents;

/** The arguments after the name: none needed when every key is optional. */
export type ArgList<C extends CommandName> =
  NoArgs extends ArgsOf<C> ? [args?: ArgsOf<C>] : [args: ArgsOf<C>];
