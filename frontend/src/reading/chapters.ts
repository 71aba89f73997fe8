// The reading view's loads and saves as it uses them: a book's chapter list as the page's
// chapter records, one chapter's content, and the position of the chapter being left. A
// failure is written to the console and answered with nothing (no chapters, empty content).
import type { ChapterContentResponse, ReaderChapter } from "../core/types";
import { getBookDetails, getChapterContent, saveReadingProgress } from "./api";

export async function loadChapterList(bookId: number): Promise<ReaderChapter[]> {
  try {
    const chapters = await getBookDetails(bookId);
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
    return await getChapterContent(bookId, Number(chapterId));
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
    await saveReadingProgress(position);
    console.debug("✅ 阅读进度保存成功");
  } catch (error) {
    console.error("❌ 保存阅读进度失败:", error);
  }
}
