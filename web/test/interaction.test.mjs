// The page as a person uses it: offline from disk, typing, the keyboard
// alone, dropping a file, searching the catalogue, and a 200% zoom.
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { andSettled, launch, openFile, pageResults, press, root, runLint, toEndOfText, typeAtEnd, withPage } from "./harness.mjs";
import { planText, writePlans } from "./plans.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

const summary = (tab) => tab.$eval("#summary", (e) => e.textContent);
const diagnosticTexts = (tab) => tab.$$eval("#diagnostics li", (items) => items.map((i) => i.textContent));
const downloadCount = (tab) => tab.$$eval("#messages button.download", (b) => b.length);

test("opened from disk with the network cut off, it checks and converts", async () => {
  await withPage(browser, { offline: true }, async (tab) => {
    assert.match(tab.url(), /^file:\/\//);
    await openFile(tab, join(root, "examples", "mission.txt"));
    const { status, buttons } = await pageResults(tab);
    assert.equal(status, 0);
    assert.deepEqual(buttons, ["Download mission.txt.0.sbd"]);
    assert.deepEqual(tab.refused, []);
  });
});

test("results follow the typing: a rejected command takes the files away, its fix brings them back", async () => {
  await withPage(browser, {}, async (tab) => {
    const mission = join(root, "examples", "mission.txt");
    await openFile(tab, mission);
    const clean = await summary(tab);
    // The typed command lands on the line after the file's last.
    const typedLine = readFileSync(mission, "utf8").split("\n").length;
    assert.match(clean, /^(\u2714 none|0 errors)/);
    const before = await diagnosticTexts(tab);
    await typeAtEnd(tab, "PFD 1 2500");
    const added = (await diagnosticTexts(tab)).filter((d) => !before.includes(d));
    assert.equal(added.length, 1);
    assert.match(added[0], /^\u2716 Error/);
    assert.match(added[0], new RegExp(`line ${typedLine}, column 7`));
    assert.equal(await downloadCount(tab), 0);
    assert.match(await tab.$eval("#printed", (e) => e.textContent), /\nApplication error: Invalid Command: PFD 1 2500\n$/);
    // The underline is drawn in the text, at the value.
    assert.equal(await tab.$eval(".cm-lintRange-error", (e) => e.textContent), "2500");

    await andSettled(tab, async () => {
      for (let i = 0; i < 4; ++i) await tab.keyboard.press("Backspace");
      await tab.keyboard.type("1000");
    });
    assert.equal(await summary(tab), clean);
    assert.equal(await downloadCount(tab), 1);
  });
});

test("by keyboard alone: the switch, the editor, and a problem's place", async () => {
  await withPage(browser, {}, async (tab) => {
    await tab.focus("#output-name");
    await tab.keyboard.press("Tab");
    assert.equal(await tab.evaluate(() => document.activeElement.id), "unchecked");
    await tab.keyboard.press(" ");
    assert.equal(await tab.$eval("#unchecked-banner", (e) => e.hidden), false);
    assert.match(await tab.$eval("#unchecked-banner", (e) => e.textContent), /UNCHECKED/);
    await tab.keyboard.press(" ");
    assert.equal(await tab.$eval("#unchecked-banner", (e) => e.hidden), true);

    // Tab reaches the editor, past the button that saves the text, and
    // leaves it again: the editor does not trap it.
    await tab.keyboard.press("Tab");
    assert.equal(await tab.evaluate(() => document.activeElement.id), "save-file");
    await tab.keyboard.press("Tab");
    assert.ok(await tab.evaluate(() => document.activeElement.classList.contains("cm-content")));
    await andSettled(tab, () => tab.keyboard.type("MPS 2\nXYZ 1"));
    await tab.keyboard.press("Tab");
    assert.ok(!(await tab.evaluate(() => document.activeElement.classList.contains("cm-content"))));

    // Each problem in the list is a button that takes the cursor to it.
    let steps = 0;
    while (!(await tab.evaluate(() => document.activeElement.classList.contains("diagnostic"))) && steps++ < 20) {
      await tab.keyboard.press("Tab");
    }
    await tab.keyboard.press("Enter");
    const selected = await tab.evaluate(() => window.getSelection().toString());
    assert.equal(selected, "XYZ");
  });
});

test("a long list of problems shows the first hundred, and the rest on request", async () => {
  await withPage(browser, {}, async (tab) => {
    const files = writePlans({ "hundred.txt": "PNB 10\n".repeat(100), "many.txt": "PNB 10\n".repeat(150) });
    await openFile(tab, files["hundred.txt"]);
    assert.equal(await summary(tab), "0 errors, 100 warnings");
    assert.equal((await diagnosticTexts(tab)).length, 100);
    assert.equal(await tab.$("#diagnostics button.more"), null);

    await openFile(tab, files["many.txt"]);
    assert.equal(await summary(tab), "0 errors, 150 warnings");
    assert.equal((await diagnosticTexts(tab)).length, 101);
    assert.equal(await tab.$eval("#diagnostics button.more", (b) => b.textContent), "Show the other 50 problems");
    await tab.click("#diagnostics button.more");
    const all = await diagnosticTexts(tab);
    assert.equal(all.length, 150);
    assert.match(all[149], /line 150, column 5/);
  });
});

test("underlines stay on their characters after a character outside the BMP", async () => {
  await withPage(browser, {}, async (tab) => {
    const file = writePlans({ "astral.txt": "\u{1D7CE};MPS 7\nMPS 2 \u{1F30A}\u{1F30A} XYZ\n" })["astral.txt"];
    await openFile(tab, file);
    // What each diagnostic's columns pick out of its line, counting
    // Unicode scalar values as sondrel-lint does.
    const lines = readFileSync(file, "utf8").split("\n");
    const expected = (await pageResults(tab)).report.files[0].diagnostics.map((d) =>
      [...lines[d.line - 1]].slice(d.column - 1, d.end_column - 1).join(""));
    assert.ok(expected.some((t) => t === "7"), JSON.stringify(expected));
    const underlined = await tab.evaluate(() => {
      const { editor, ranges } = window.sondrelPage;
      return ranges.map(([from, to]) => editor.doc().sliceString(from, to));
    });
    assert.deepEqual(underlined, expected);
    assert.ok((await tab.$$eval(".cm-lintRange", (r) => r.map((e) => e.textContent))).includes("7"));
  });
});

test("in a long file, a problem far below is underlined once the view reaches it, and after edits above it", async () => {
  await withPage(browser, {}, async (tab) => {
    const file = writePlans({ "far.txt": `${"MPS 2\n".repeat(5000)}PNB 10\n` })["far.txt"];
    await openFile(tab, file);
    assert.deepEqual(await tab.$$(".cm-lintRange-warning"), []);
    await tab.click("#diagnostics button.diagnostic");
    assert.equal(await tab.evaluate(() => window.getSelection().toString()), "10");
    await tab.waitForSelector(".cm-lintRange-warning");
    assert.equal(await tab.$eval(".cm-lintRange-warning", (e) => e.textContent), "10");
    // Lines typed at the top move it down; once back at it, the underline
    // is still on its value.
    await tab.keyboard.down("Control");
    await tab.keyboard.press("Home");
    await tab.keyboard.up("Control");
    await andSettled(tab, () => tab.keyboard.type("MPS 1\nMPS 0\n"));
    await tab.keyboard.down("Control");
    await tab.keyboard.press("End");
    await tab.keyboard.up("Control");
    await tab.waitForSelector(".cm-lintRange-warning");
    assert.equal(await tab.$eval(".cm-lintRange-warning", (e) => e.textContent), "10");
  });
});

test("each key's edit is measured in the task that made it, leaving its frame only to draw, and the cursor stays in view", async () => {
  await withPage(browser, {}, async (tab) => {
    await openFile(tab, writePlans({ "plan.txt": planText(300) })["plan.txt"]);
    await toEndOfText(tab);
    // Records, for each edit, where the editor first measured the text it
    // made: in the task that made it ("task"), in an animation frame
    // callback ("frame"), or not before that task ended ("later"). The
    // microtasks of the edit's task run before any other task or frame,
    // so what is recorded does not depend on how the browser schedules
    // them.
    await tab.evaluate(() => {
      const { view } = window.sondrelPage.editor;
      const { StateEffect } = globalThis.sondrelEditorShared.state;
      const { EditorView } = globalThis.sondrelEditorShared.view;
      window.measuredEdits = [];
      let unmeasured = [];
      let inFrame = false;
      const request = window.requestAnimationFrame.bind(window);
      window.requestAnimationFrame = (callback) =>
        request((time) => {
          inFrame = true;
          try {
            callback(time);
          } finally {
            inFrame = false;
          }
        });
      const measure = view.measure.bind(view);
      view.measure = (...args) => {
        for (const edit of unmeasured.splice(0)) edit.where = inFrame ? "frame" : "task";
        return measure(...args);
      };
      view.dispatch({
        effects: StateEffect.appendConfig.of(EditorView.updateListener.of((update) => {
          if (!update.docChanged) return;
          const edit = { where: null };
          window.measuredEdits.push(edit);
          unmeasured.push(edit);
          setTimeout(() => {
            if (edit.where === null) edit.where = "later";
          });
        })),
      });
    });
    const keys = ["M", "Enter", "Enter", "Backspace", "P", "ArrowUp", "Delete", "Enter"];
    const nextFrame = () => tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    for (const key of keys) {
      await tab.keyboard.press(key);
      await nextFrame();
    }
    // Every key but ArrowUp edits the text.
    assert.deepEqual(await tab.evaluate(() => window.measuredEdits.map((e) => e.where)), keys.slice(1).map(() => "task"));
    const [cursor, scroller] = await tab.evaluate(() =>
      [".cm-cursor-primary", ".cm-scroller"].map((s) => document.querySelector(s).getBoundingClientRect().toJSON()));
    assert.ok(cursor.top >= scroller.top && cursor.bottom <= scroller.bottom, JSON.stringify({ cursor, scroller }));
  });
});

test("edits made while the engine's worker checks wait for its answer, and go to it together as one", async () => {
  await withPage(browser, {}, async (tab) => {
    const file = writePlans({ "plan.txt": planText(1000) })["plan.txt"];
    await openFile(tab, file);
    await toEndOfText(tab);
    // Records the edits the page sends the worker, and holds back the
    // worker's answers until they are let through.
    await tab.evaluate(() => {
      const port = window.sondrelEngine.channel.port1;
      window.sentEdits = [];
      window.heldAnswers = [];
      window.holding = true;
      const post = port.postMessage.bind(port);
      port.postMessage = (message, transfer) => {
        if (message.type === "edit") window.sentEdits.push(message.version);
        post(message, transfer);
      };
      const deliver = port.onmessage;
      port.onmessage = (event) => {
        if (window.holding && (event.data.type === "checked" || event.data.type === "caught-up")) window.heldAnswers.push(event);
        else deliver(event);
      };
      window.letAnswersThrough = () => {
        window.holding = false;
        for (const event of window.heldAnswers.splice(0)) deliver(event);
      };
    });
    await tab.keyboard.type("\nMPS 2");
    await tab.waitForFunction(() => window.sondrelPage.editor.text().endsWith("\nMPS 2"));
    const versions = await tab.evaluate(() => [window.sondrelPage.version, window.sentEdits]);
    // The first key's edit went; the other five wait for its answer.
    assert.equal(versions[1].length, 1);
    await andSettled(tab, () => tab.evaluate(() => window.letAnswersThrough()));
    assert.deepEqual(await tab.evaluate(() => window.sentEdits), [versions[1][0], versions[0]]);
    const edited = writePlans({ "plan.txt": `${planText(1000)}\nMPS 2` })["plan.txt"];
    assert.deepEqual((await pageResults(tab)).report, runLint(edited));
  });
});

test("a problem's explanation on hover shows whole, also where it reaches past the editor's box", async () => {
  await withPage(browser, {}, async (tab) => {
    await openFile(tab, writePlans({ "errors.txt": "XYZ 1\n".repeat(60) })["errors.txt"]);
    // The first and the last underline in full view: the explanation of
    // one of them reaches past the editor's edge.
    const targets = await tab.evaluate(() => {
      const box = document.querySelector("#editor").getBoundingClientRect();
      const shown = [...document.querySelectorAll(".cm-lintRange-error")].map((e) => e.getBoundingClientRect())
        .filter((r) => r.top >= box.top && r.bottom <= box.bottom);
      return [shown[0], shown.at(-1)].map((r) => ({ x: r.left + r.width / 2, y: r.top + r.height / 2 }));
    });
    const editor = await tab.$eval("#editor", (e) => e.getBoundingClientRect().toJSON());
    let outside = 0;
    for (const { x, y } of targets) {
      await tab.mouse.move(x, y);
      await tab.waitForFunction((y) => {
        const tip = document.querySelector(".cm-tooltip-lint");
        return tip && Math.abs(tip.getBoundingClientRect().top - y) < 100;
      }, {}, y);
      const tooltip = await tab.$eval(".cm-tooltip-lint", (tip) => {
        const r = tip.getBoundingClientRect();
        // What is drawn near the tooltip's top and bottom edges.
        const seen = [r.top + 2, r.bottom - 2].every((y) => tip.contains(document.elementFromPoint(r.left + r.width / 2, y)));
        return { top: r.top, bottom: r.bottom, text: tip.textContent, seen };
      });
      assert.ok(tooltip.seen, `the tooltip at ${tooltip.top}-${tooltip.bottom} is cut off`);
      assert.match(tooltip.text, /Error: /);
      if (tooltip.top < editor.top || tooltip.bottom > editor.bottom) ++outside;
      await tab.mouse.move(editor.right + 200, editor.top);
      await tab.waitForFunction(() => !document.querySelector(".cm-tooltip-lint"));
    }
    assert.ok(outside > 0, "no tooltip reached past the editor's box");
  });
});

test("after an edit the margin marks what a full check finds, redraws only the marks that change, and lists the latest problems on hover", async () => {
  await withPage(browser, {}, async (tab) => {
    const before = "MPS 2\nPFD 1 2500\nXYZ 1\nSAP 10\n=== part\n";
    const after = "MPS 2\nPFD 1 25000\nXYZ 1\nSAP 10 x\n=== part\n";
    await openFile(tab, writePlans({ "margin.txt": before })["margin.txt"]);
    // The margin's marks by line: severity, and whether the mark was drawn
    // before the edit (each mark drawn then is labelled).
    const marks = () => tab.$$eval(".cm-gutter-lint .cm-lint-marker", (elements) => {
      const { view } = window.sondrelPage.editor;
      return elements.map((e) => {
        const box = e.getBoundingClientRect();
        return {
          line: view.state.doc.lineAt(view.lineBlockAtHeight(box.top + box.height / 2 - view.documentTop).from).number,
          severity: e.className.match(/cm-lint-marker-(\w+)/)[1],
          kept: e.dataset.before === "yes",
          box: box.toJSON(),
        };
      });
    });
    await tab.$$eval(".cm-gutter-lint .cm-lint-marker", (elements) => elements.forEach((e) => (e.dataset.before = "yes")));
    // "0" typed at the end of line 2 changes its error for another; " x"
    // at the end of line 4 makes its warning an error.
    await tab.click(".cm-content");
    await press(tab, "Control+Home");
    await tab.keyboard.press("ArrowDown");
    await tab.keyboard.press("End");
    await andSettled(tab, () => tab.keyboard.type("0"));
    for (let i = 0; i < 2; ++i) await tab.keyboard.press("ArrowDown");
    await tab.keyboard.press("End");
    await andSettled(tab, () => tab.keyboard.type(" x"));
    assert.equal(await tab.evaluate(() => window.sondrelPage.editor.text()), after);

    const checked = runLint(writePlans({ "margin.txt": after })["margin.txt"]).files[0].diagnostics;
    const worst = new Map();
    for (const d of checked) {
      if (worst.get(d.line) !== "error") worst.set(d.line, d.severity);
    }
    const shown = await marks();
    assert.deepEqual(shown.map(({ line, severity }) => [line, severity]), [...worst]);
    assert.deepEqual(shown.map(({ line, kept }) => [line, kept]), [[2, true], [3, true], [4, false], [5, true]]);

    // Hovering a mark lists its line's problems; a mark kept from before
    // the edit lists those of the latest check too.
    for (const line of [2, 4]) {
      const { box } = shown.find((m) => m.line === line);
      await tab.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
      await tab.waitForFunction(() => document.querySelector(".cm-tooltip-lint"));
      const listed = await tab.$$eval(".cm-tooltip-lint li", (items) => items.map((i) => i.textContent));
      const expected = checked
        .filter((d) => d.line === line)
        .map((d) => `${d.severity === "error" ? "\u2716 Error" : "\u26A0 Warning"}: ${d.message}${d.code}`);
      assert.deepEqual(listed, expected);
      await tab.mouse.move(box.x + 400, box.y + 300);
      await tab.waitForFunction(() => !document.querySelector(".cm-tooltip-lint"));
    }
  });
});

test("a file dropped on the editor is opened", async () => {
  await withPage(browser, {}, async (tab) => {
    await tab.evaluate(() => {
      const transfer = new DataTransfer();
      transfer.items.add(new File(["MPS 2\nSAP 10\n"], "dropped.txt", { type: "text/plain" }));
      document.querySelector("#editor").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true }));
    });
    await tab.waitForFunction(() => document.getElementById("file-name").textContent === "dropped.txt");
    await tab.evaluate(() => window.sondrelPage.settled());
    assert.equal(await tab.$eval("#output-name", (e) => e.value), "dropped.txt");
    assert.equal(await tab.evaluate(() => window.sondrelPage.report.files[0].file), "dropped.txt");
  });
});

test("the catalogue lists the 221 commands and finds them by name or help text", async () => {
  await withPage(browser, {}, async (tab) => {
    await tab.waitForFunction(() => document.querySelectorAll("#catalogue tbody tr").length > 0);
    assert.equal(await tab.$$eval("#catalogue tbody tr", (rows) => rows.length), 221);
    await tab.type("#catalogue-search", "pnb");
    const shown = await tab.$$eval("#catalogue tbody tr:not([hidden])", (rows) => rows.map((r) => r.cells[0].textContent));
    assert.deepEqual(shown, ["PNB"]);
    assert.equal(await tab.$eval("#catalogue-count", (e) => e.textContent), "1 of 221 commands");
    const pnb = await tab.$eval("#catalogue tbody tr:not([hidden])", (r) => [...r.cells].map((c) => c.textContent));
    assert.deepEqual(pnb.slice(1, 3), ["1: 0\u20132710", "hexadecimal"]);
  });
});

test("at 200% zoom the page reflows into one column without sideways scrolling", async () => {
  await withPage(browser, { viewport: { width: 640, height: 500, deviceScaleFactor: 2 } }, async (tab) => {
    await openFile(tab, join(root, "examples", "long_mission.txt"));
    const overflow = await tab.evaluate(() => document.documentElement.scrollWidth - document.documentElement.clientWidth);
    assert.ok(overflow <= 0, `the page is ${overflow}px too wide`);
  });
});
