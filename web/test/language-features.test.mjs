// The editor's language features, as a person uses them: hovering a
// mnemonic shows its catalogue row and its SBD message, completion offers
// the mnemonics with the deprecated ones last, a quick fix replaces a
// did-you-mean typo and its problem goes, each SBD message's first line
// says which message it is and its size, and the text is coloured by the
// command-file grammar. Positions are checked where the editor's text and
// the checked bytes differ: CR LF line ends and a character outside the
// Basic Multilingual Plane.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { andSettled, launch, openFile, press, withPage } from "./harness.mjs";
import { writePlans } from "./plans.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// 30 lines of MIS: more than one SBD message.
const longPlan = Array.from({ length: 30 }, (_, i) => `MIS 1 ${1000 + i}`).join("\n");
const plans = writePlans({
  // A comment with a character outside the BMP, CR LF line ends, and a
  // typo after them.
  "typo.txt": "// park \u{1F30A} here\r\nMIS 1 500\r\nMSI 2 300\r\nPNB 3E8\r\n",
  "long.txt": `${longPlan}\n`,
  // A mnemonic begun at the end of a line with a CR LF end.
  "begun.txt": "MIS 1 500\r\nPN\r\n",
  // Latin-1, and a character broken off after two of its three bytes.
  "not-utf8.txt": Buffer.concat([Buffer.from("// caf\xe9\n// ", "latin1"), Buffer.from([0xe2, 0x82]), Buffer.from(" broken\nMIS 2 300\n")]),
});

// The centre of the text from `from` to `to` (editor offsets) on screen.
async function pointAt(tab, from, to = from + 1) {
  return tab.evaluate((from, to) => {
    const { view } = window.sondrelPage.editor;
    const start = view.coordsAtPos(from);
    const end = view.coordsAtPos(to);
    return { x: (start.left + end.left) / 2, y: (start.top + start.bottom) / 2 };
  }, from, to);
}

// The editor offset where `word` begins on line `line` (from 1).
const offsetOf = (tab, line, word) =>
  tab.evaluate((line, word) => {
    const { doc } = window.sondrelPage.editor.view.state;
    return doc.line(line).from + doc.line(line).text.indexOf(word);
  }, line, word);

async function hoverText(tab, line, word) {
  const from = await offsetOf(tab, line, word);
  const { x, y } = await pointAt(tab, from, from + word.length);
  await tab.mouse.move(x, y);
  await tab.waitForFunction(() => document.querySelector(".cm-serviceHover"));
  return tab.$eval(".cm-serviceHover", (box) => box.innerText);
}

async function moveAway(tab) {
  await tab.mouse.move(5, 5);
  await tab.waitForFunction(() => !document.querySelector(".cm-serviceHover"));
}

// Waits for the second script's features and for the page to hold its
// catalogue, which the tests compare with.
async function ready(tab) {
  await tab.waitForFunction(() => window.sondrelPage.lateLoaded);
  await tab.evaluate(() => document.getElementById("catalogue").scrollIntoView());
  await tab.waitForFunction(() => window.sondrelPage.catalogue !== null);
  await tab.evaluate(() => document.getElementById("editor").scrollIntoView({ block: "start", behavior: "instant" }));
  await tab.waitForFunction(() => document.querySelector(".cm-content").getBoundingClientRect().top >= 0);
  return tab.evaluate(() => window.sondrelPage.catalogue.commands);
}

const hints = (tab) =>
  tab.evaluate(() => {
    const { view } = window.sondrelPage.editor;
    return [...document.querySelectorAll(".cm-messageHint")].map((hint) => ({
      line: view.state.doc.lineAt(view.posAtDOM(hint)).number,
      text: hint.textContent,
    }));
  });

test("hover shows a mnemonic's catalogue row and its message, and a value's reading", async () => {
  await withPage(browser, {}, async (tab) => {
    const commands = await ready(tab);
    await openFile(tab, plans["typo.txt"]);
    const mis = commands.find((c) => c.mnemonic === "MIS");
    const text = await hoverText(tab, 2, "MIS");
    assert.match(text, new RegExp(`^MIS: ${mis.help.replace(/[()]/g, "\\$&")}`));
    assert.match(text, /first value: 0\.\.12/);
    assert.match(text, /second value: 0\.\.2100/);
    assert.match(text, /SBD message 1 of 1 · \d+ of 270 bytes/);
    await moveAway(tab);
    // PNB reads hexadecimal: the hover gives the value in decimal.
    assert.match(await hoverText(tab, 4, "3E8"), /3E8 = 1000/);
    await moveAway(tab);

    // In a file that is not UTF-8, each broken sequence is one character
    // of the editor's text: a mnemonic's first character is still its own.
    await openFile(tab, plans["not-utf8.txt"]);
    const from = await offsetOf(tab, 3, "MIS");
    const { y } = await pointAt(tab, from);
    const left = await tab.evaluate((from) => window.sondrelPage.editor.view.coordsAtPos(from).left, from);
    await tab.mouse.move(left + 1, y);
    await tab.waitForFunction(() => document.querySelector(".cm-serviceHover"));
    assert.match(await tab.$eval(".cm-serviceHover", (box) => box.innerText), /^MIS: /);
    await moveAway(tab);
  });
});

test("completion offers the mnemonics, deprecated ones last", async () => {
  await withPage(browser, {}, async (tab) => {
    const commands = await ready(tab);
    await tab.click(".cm-content");
    await tab.keyboard.down("Control");
    await tab.keyboard.press(" ");
    await tab.keyboard.up("Control");
    await tab.waitForFunction(() => document.querySelectorAll(".cm-tooltip-autocomplete li").length > 0);
    const offered = await tab.$$eval(".cm-tooltip-autocomplete li .cm-completionLabel", (labels) => labels.map((l) => l.textContent));
    const deprecated = commands.filter((c) => c.deprecated).map((c) => c.mnemonic);
    assert.ok(deprecated.length > 0);
    assert.deepEqual(new Set(offered), new Set(commands.map((c) => c.mnemonic)));
    assert.deepEqual(offered.slice(-deprecated.length).sort(), deprecated.sort());
    await press(tab, "Escape");

    // A deprecated mnemonic that matches what is typed still comes after
    // the others that match as well; taking the first puts it in place.
    const [old] = deprecated;
    await tab.keyboard.type(old[0]);
    await tab.waitForFunction((first) => {
      const labels = [...document.querySelectorAll(".cm-tooltip-autocomplete li .cm-completionLabel")];
      return labels.length > 0 && labels.every((l) => l.textContent.startsWith(first) || l.textContent.includes(first));
    }, {}, old[0]);
    const matching = await tab.$$eval(".cm-tooltip-autocomplete li .cm-completionLabel", (labels) => labels.map((l) => l.textContent));
    assert.ok(matching.includes(old));
    assert.equal(matching.at(-1), old);
    await press(tab, "ArrowDown");
    await tab.waitForFunction(() => document.querySelector(".cm-tooltip-autocomplete li[aria-selected]"));
    await andSettled(tab, () => press(tab, "Enter"));
    assert.equal(await tab.evaluate(() => window.sondrelPage.editor.text()), matching[0]);
  });

  // At the end of a line that ends in CR LF: the word before the cursor
  // is the one completed.
  await withPage(browser, {}, async (tab) => {
    await ready(tab);
    await openFile(tab, plans["begun.txt"]);
    await tab.evaluate(() => {
      const { view } = window.sondrelPage.editor;
      view.dispatch({ selection: { anchor: view.state.doc.line(2).to } });
      view.focus();
    });
    await tab.keyboard.down("Control");
    await tab.keyboard.press(" ");
    await tab.keyboard.up("Control");
    await tab.waitForFunction(() => document.querySelectorAll(".cm-tooltip-autocomplete li").length > 0);
    const begun = await tab.$$eval(".cm-tooltip-autocomplete li .cm-completionLabel", (labels) => labels.map((l) => l.textContent));
    assert.ok(begun[0].startsWith("PN"), begun[0]);
    await press(tab, "ArrowDown");
    await tab.waitForFunction(() => document.querySelector(".cm-tooltip-autocomplete li[aria-selected]"));
    await andSettled(tab, () => press(tab, "Enter"));
    assert.equal(await tab.evaluate(() => window.sondrelPage.editor.text()), `MIS 1 500\n${begun[0]}\n`);
  });
});

test("a quick fix replaces a did-you-mean typo and its problem goes", async () => {
  const byPointer = async (tab) => {
    const from = await offsetOf(tab, 3, "MSI");
    const { x, y } = await pointAt(tab, from, from + 3);
    await tab.mouse.move(x, y);
    await tab.waitForFunction(() => document.querySelector(".cm-serviceHover .cm-quickFix"));
    const titles = await tab.$$eval(".cm-serviceHover .cm-quickFix", (buttons) => buttons.map((b) => b.textContent));
    assert.deepEqual(titles, ["Change to MIS", "Change to MSN", "Change to ASI"]);
    await andSettled(tab, () => tab.click(".cm-serviceHover .cm-quickFix"));
  };
  const fixed = "// park \u{1F30A} here\nMIS 1 500\nMIS 2 300\nPNB 3E8\n";
  const fixes = [
    ["by the pointer", "typo.txt", fixed, byPointer],
    ["by the keyboard", "typo.txt", fixed, async (tab) => {
      await tab.evaluate(() => {
        const { view } = window.sondrelPage.editor;
        view.dispatch({ selection: { anchor: view.state.doc.line(3).to } });
        view.focus();
      });
      await press(tab, "Control+.");
      await tab.waitForFunction(() => document.activeElement?.classList.contains("cm-quickFix"));
      assert.equal(await tab.evaluate(() => document.activeElement.textContent), "Change to MIS");
      await andSettled(tab, () => press(tab, "Enter"));
    }],
  ];
  for (const [how, file, expected, fix] of fixes) {
    await withPage(browser, {}, async (tab) => {
      await ready(tab);
      await openFile(tab, plans[file]);
      const before = await tab.evaluate(() => window.sondrelPage.editor.shownDiagnostics());
      assert.ok(before.some((d) => d.message.startsWith("unknown command 'MSI'")), how);
      await fix(tab);
      const text = await tab.evaluate(() => window.sondrelPage.editor.text());
      assert.equal(text, expected, how);
      const after = await tab.evaluate(() => window.sondrelPage.editor.shownDiagnostics());
      assert.deepEqual(after.filter((d) => d.severity === "error"), [], how);
    });
  }
});

test("each message's first line says which message it is and its size", async () => {
  await withPage(browser, {}, async (tab) => {
    await ready(tab);
    await openFile(tab, plans["long.txt"]);
    const plan = await tab.evaluate(() => window.sondrelPage.report.files[0].plan.map((m) => ({ lines: [...m.lines], bytes: m.bytes })));
    assert.ok(plan.length >= 2);
    const expected = plan.map((m, i) => ({ line: m.lines[0], text: `message ${i + 1} of ${plan.length} · ${m.bytes} of 270 bytes` }));
    await tab.waitForFunction((n) => document.querySelectorAll(".cm-messageHint").length === n, {}, plan.length);
    assert.deepEqual(await hints(tab), expected);

    // An edit that moves the messages' bounds: the hints follow.
    await tab.evaluate(() => {
      const { view } = window.sondrelPage.editor;
      view.dispatch({ changes: { from: 0, insert: "// a first line\n" }, userEvent: "input" });
    });
    await tab.waitForFunction(() => {
      const { view } = window.sondrelPage.editor;
      const first = document.querySelector(".cm-messageHint");
      return first && view.state.doc.lineAt(view.posAtDOM(first)).number === 2;
    });
    assert.deepEqual(await hints(tab), expected.map((h) => ({ ...h, line: h.line + 1 })));
  });

  // Past CR LF ends and a character of two UTF-16 units.
  await withPage(browser, {}, async (tab) => {
    await ready(tab);
    await openFile(tab, plans["typo.txt"]);
    await tab.waitForFunction(() => document.querySelectorAll(".cm-messageHint").length === 1);
    const [hint] = await hints(tab);
    assert.equal(hint.line, 2);
    assert.match(hint.text, /^message 1 of 1 · \d+ of 270 bytes$/);
  });
});

test("the text is coloured by the command-file grammar", async () => {
  await withPage(browser, {}, async (tab) => {
    await ready(tab);
    await openFile(tab, plans["typo.txt"]);
    const classes = await tab.evaluate(() =>
      [...document.querySelectorAll(".cm-line")].slice(0, 4).map((line) =>
        [...line.querySelectorAll("[class*=cm-sondrel-]")].map((span) => [span.textContent, span.className])));
    assert.deepEqual(classes, [
      [["/", "cm-sondrel-comment"], ["/ park \u{1F30A} here", "cm-sondrel-comment"]],
      [["MIS", "cm-sondrel-mnemonic"], ["1", "cm-sondrel-number"], ["500", "cm-sondrel-number"]],
      [["MSI", "cm-sondrel-mnemonic"], ["2", "cm-sondrel-number"], ["300", "cm-sondrel-number"]],
      [["PNB", "cm-sondrel-mnemonic"], ["3E8", "cm-sondrel-number"]],
    ]);
  });
});
