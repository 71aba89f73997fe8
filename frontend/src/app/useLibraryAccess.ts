// Whether the library can be used: the first book list must load, and the frame's category
// and tag lists, the first commands that read the notes' key, must load too. Either failure
// is the core's text for the error screen; a retry asks for both again.
import { useCallback, useState } from "react";
import type { Library } from "../library/useLibrary";
import { useCategoriesAndTags } from "../notes/useCategoriesAndTags";

function failureText(error: unknown): string | null {
  if (error === null || error === undefined) return null;
  if (error instanceof Error) return error.message;
  return typeof error === "string" ? error : JSON.stringify(error);
}

export function useLibraryAccess({ failure, loadBooks }: Pick<Library, "failure" | "loadBooks">) {
  const [attempt, setAttempt] = useState(0);
  // For the reading view's note panels too.
  const noteLists = useCategoriesAndTags({ answers: "both", reloadKey: attempt });
  const unusable = failure ?? failureText(noteLists.error);
  const retry = useCallback(() => {
    setAttempt((n) => n + 1);
    void loadBooks();
  }, [loadBooks]);
  return { noteLists, unusable, retry };
}
