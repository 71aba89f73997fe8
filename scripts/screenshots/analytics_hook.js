// Page hook of scripts/screenshots/analytics-window.sh, injected through QUILLSPIRE_TEST_HOOK.
// On a fresh data directory it seeds a book, tags, notes in three categories and a few note
// actions through the page's own command channel, switches the window to full screen (so the
// page fills the virtual screen exactly), then walks the analytics dashboard through both
// languages and both themes. Before each picture it prints "QS-SHOT take NAME" and holds
// still while the script takes it. QS_CORPUS is prepended by the script.
(() => {
  const say = (text) => console.log("QS-SHOT " + text);
  const post = async (cmd, args) =>
    JSON.parse(
      await window.webkit.messageHandlers.quillspire.postMessage({
        cmd,
        args: args || {},
      }),
    );
  const must = async (cmd, args) => {
    const answer = await post(cmd, args);
    if ("error" in answer) throw new Error(`${cmd}: ${answer.error}`);
    return answer.ok;
  };
  const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
  const loaded = new Promise((resolve) =>
    document.readyState === "complete"
      ? resolve()
      : window.addEventListener("load", resolve),
  );
  const STEP = "qs-shots-language";

  const TAGS = [
    "character",
    "marriage",
    "a-rather-long-tag-name-about-first-impressions-and-prejudice",
    "irony",
    "人物",
    "婚姻",
    "society",
    "书信",
    "quotes",
    "讽刺",
    "letters",
    "社会",
  ];
  // Category (by built-in name, or none) of each note.
  const NOTE_CATEGORIES = [
    ...Array(7).fill("概念"),
    ...Array(5).fill("观点"),
    ...Array(3).fill("疑问"),
    null,
    null,
  ];

  async function seed() {
    const bookId = await must("import_book", {
      filePath: QS_CORPUS + "/txt_en_pride-and-prejudice.txt",
    });
    const tagIds = [];
    for (const name of TAGS)
      tagIds.push((await must("create_tag", { name })).id);
    const categories = await must("get_categories");
    const idOf = (name) => categories.find((c) => c.name === name).id;
    const noteIds = [];
    for (const [j, name] of NOTE_CATEGORIES.entries()) {
      const request = {
        title: `Note ${j + 1}`,
        content: "It is a truth universally acknowledged.",
        book_id: bookId,
        tag_ids: tagIds.filter((_, k) => j % (k + 1) === 0),
      };
      if (name) request.category_id = idOf(name);
      noteIds.push((await must("create_note", { request })).id);
    }
    for (const seconds of [3900, 1200])
      await must("record_note_action", {
        noteId: noteIds[0],
        actionType: "review",
        durationSeconds: seconds,
      });
  }

  async function until(find, what) {
    for (let i = 0; i < 100; i++) {
      const found = find();
      if (found) return found;
      await sleep(100);
    }
    throw new Error("not found: " + what);
  }

  async function shoot(name) {
    say("take " + name);
    await sleep(2000);
  }

  const buttonWithText = (texts) =>
    [...document.querySelectorAll("button")].find((b) =>
      texts.includes(b.textContent.trim()),
    );

  function setDate(label, value) {
    const input = document.querySelector(`input[aria-label="${label}"]`);
    const setter = Object.getOwnPropertyDescriptor(
      HTMLInputElement.prototype,
      "value",
    ).set;
    setter.call(input, value);
    input.dispatchEvent(new Event("input", { bubbles: true }));
    input.dispatchEvent(new Event("change", { bubbles: true }));
  }

  function reportOverflow() {
    const main = document.querySelector("main");
    const wide = [
      ...document.querySelectorAll("[data-testid=analytics-dashboard] *"),
    ].filter((e) => e.getBoundingClientRect().right > window.innerWidth + 0.5);
    say(
      `layout ${window.innerWidth}x${window.innerHeight} scroll ${main.scrollWidth}/` +
        `${main.clientWidth} x ${main.scrollHeight}/${main.clientHeight}` +
        (wide.length
          ? " OUTSIDE " +
            wide.map((e) => e.tagName + "." + e.className).join(" | ")
          : ""),
    );
  }

  async function walk(language) {
    const size = `${window.innerWidth}x${window.innerHeight}`;
    (
      await until(
        () => buttonWithText(["Analytics", "统计"]),
        "analytics button",
      )
    ).click();
    await until(
      () => document.querySelector("[data-testid=analytics-dashboard] header"),
      "dashboard",
    );
    const main = document.querySelector("main");
    // The first paint of the numbers can lag behind the DOM in the virtual screen.
    await sleep(1500);
    for (const theme of ["light", "dark"]) {
      if (theme === "dark")
        document
          .querySelector(
            'button[title="Switch to Dark Mode"], button[title="切换到夜间模式"]',
          )
          .click();
      await sleep(400);
      reportOverflow();
      main.scrollTop = 0;
      await shoot(`${size}-${language}-${theme}-top`);
      if (main.scrollHeight > main.clientHeight) {
        main.scrollTop = main.scrollHeight;
        await shoot(`${size}-${language}-${theme}-bottom`);
        main.scrollTop = 0;
      }
    }
    const [start, end] =
      language === "en" ? ["Start Date", "End Date"] : ["开始日期", "结束日期"];
    // An empty field being typed in shows its digits instead of the placeholder.
    document.querySelector(`input[aria-label="${start}"]`).focus();
    await sleep(300);
    await shoot(`${size}-${language}-dark-start-focused`);
    document.activeElement.blur();
    setDate(start, "2000-01-01");
    setDate(end, "2000-01-31");
    await sleep(800);
    await shoot(`${size}-${language}-dark-empty-range`);
  }

  async function run() {
    await loaded;
    await sleep(500);
    const probe = document.createElement("input");
    probe.type = "date";
    say("date-input-type " + probe.type);
    const step = localStorage.getItem(STEP);
    if (!step) {
      await seed();
      await must("plugin:window|set_fullscreen", {
        label: "main",
        value: true,
      });
      localStorage.setItem(STEP, "en");
      localStorage.setItem("i18nextLng", "en");
      location.reload();
      return;
    }
    await sleep(1000);
    await walk(step);
    if (step === "en") {
      localStorage.setItem(STEP, "zh-CN");
      localStorage.setItem("i18nextLng", "zh-CN");
      location.reload();
      return;
    }
    say("done");
  }

  run().catch((error) =>
    say("error " + (error && error.stack ? error.stack : error)),
  );
})();
