// Imported by main.tsx right after the start's mark, before the modules of React and the
// translations run: the first library list is asked for at once (library/firstList).
import { startFirstList } from "../library/firstList";

startFirstList();
