// The reading view's calls to the core: a book's chapter list, one chapter's content, and
// saving the position of the chapter being left.
import { invoke } from "../core/api";
import type { ChapterContentResponse, ChapterInfo, ReaderChapter } from "../core/types";

export async function loadChapterList(bookId: number): Promise<ReaderChapter[]> {
  try {
    const chapters = await invoke<ChapterInfo[]>("get_book_details", { id: bookId });
    return chapters.map((chapter) => ({
      id: chapter.id,
      title: chapter.title,
      content: "",
      renderMode: "",
      ...(chapter.heading_level == null ? {} : { headingLevel: chapter.heading_level }),
    }));
  } catch (error) {
    console.error("Failed to load book chapters:", error);
    return [];
  }
}

export async function loadChapterContent(
  bookId: number,
  chapterId: string,
): Promise<ChapterContentResponse> {
  try {
    return await invoke<ChapterContentResponse>("get_chapter_content", {
      bookId,
      chapterId: Number(chapterId),
    });
  } catch (error) {
    console.error("❌ 前端: 加载章节内容失败:", error);
    return { content: "", render_mode: "irp" };
  }
}

export async function saveReadingPosition(
  bookId: number,
  chapterIndex: number,
  scrollOffset: number,
): Promise<void> {
  const position = { bookId, chapterIndex, scrollOffset: Math.round(scrollOffset) };
  console.debug("saving reading position", position);
  try {
    await invoke("save_reading_progress", position);
    console.debug("✅ 阅读进度保存成功");
  } catch (error) {
    console.error("❌ 保存阅读进度失败:", error);
  }
}
