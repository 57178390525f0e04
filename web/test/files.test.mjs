// The page's files: opening the same file again, lone CRs, saving the
// command file as it was opened, UTF-16 from Notepad, output names that
// browsers rewrite, and downloading many SBD files.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, describe, test } from "node:test";
import {
  andSettled, arrivedDownloads, launch, loadPage, openFile, pageResults, patient, press, runLint, runSondrel, setOutputName, toEndOfText,
  typeAtEnd, withPage,
} from "./harness.mjs";
import { planText, writePlans } from "./plans.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

const editorText = (tab) => tab.evaluate(() => window.sondrelPage.editor.text());

// Waits for `count` downloads to arrive in the tab's folder and returns
// them by name; the folder is emptied first by `clearDownloads`.
async function waitForDownloads(tab, count) {
  const deadline = Date.now() + 15000;
  while (arrivedDownloads(tab).length < count) {
    if (Date.now() > deadline) {
      throw new Error(`${count} downloads expected, ${readdirSync(tab.downloads).join(", ")} arrived`);
    }
    await new Promise((r) => setTimeout(r, 20));
  }
  // A moment more, so that a download too many would show.
  await new Promise((r) => setTimeout(r, 300));
  return new Map(arrivedDownloads(tab).map((n) => [n, readFileSync(join(tab.downloads, n))]));
}

function clearDownloads(tab) {
  for (const name of readdirSync(tab.downloads)) rmSync(join(tab.downloads, name));
}

// Picks `file` in the file chooser as a person does, through the dialog
// the input opens.
async function pickFile(tab, file) {
  await andSettled(tab, async () => {
    const [chooser] = await Promise.all([tab.waitForFileChooser(), tab.click("label[for=file-input]")]);
    await chooser.accept([file]);
  });
}

test("picking the same file again reads it again", async () => {
  await withPage(browser, {}, async (tab) => {
    const file = writePlans({ "plan.txt": "MPS 2\n" })["plan.txt"];
    await pickFile(tab, file);
    assert.equal(await editorText(tab), "MPS 2\n");
    writeFileSync(file, "MPS 2\nXYZ 1\n");
    await pickFile(tab, file);
    assert.equal(await editorText(tab), "MPS 2\nXYZ 1\n");
    const { report, status } = await pageResults(tab);
    assert.deepEqual(report, runLint(file));
    assert.equal(status, 1);
  });
});

describe("a CR that does not end a line stays in its line, where the checker sees it", () => {
  const cases = {
    "cr_only.txt": { bytes: "MPS 2\rMIS 1 500\rARR 10\r", lines: 1, crs: 3 },
    "crlf_lone_cr.txt": { bytes: "MPS 2\r\nXYZ 1\rMIS 1 500\r\nPFD 1 2500\r\n", lines: 4, crs: 1 },
    "lf_lone_cr.txt": { bytes: "MPS 2\nMIS 1\r500\nPNB 10\n", lines: 4, crs: 1 },
  };
  const files = writePlans(Object.fromEntries(Object.entries(cases).map(([n, c]) => [n, c.bytes])));
  for (const [name, { lines, crs }] of Object.entries(cases)) {
    test(name, async () => {
      await withPage(browser, {}, async (tab) => {
        await openFile(tab, files[name]);
        const { report } = await pageResults(tab);
        assert.deepEqual(report, runLint(files[name]));
        assert.equal(await tab.evaluate(() => window.sondrelPage.editor.doc().lines), lines);
        assert.deepEqual(await tab.$$eval(".cm-specialChar", (s) => s.map((e) => e.textContent)), Array(crs).fill("CR"));
        // Each diagnostic lies on the editor's line of the same number.
        const placed = await tab.evaluate(() => {
          const { editor, report, ranges } = window.sondrelPage;
          return report.files[0].diagnostics.map((d, i) => [d.line, editor.doc().lineAt(ranges[i][0]).number]);
        });
        assert.ok(placed.length > 0);
        for (const [line, editorLine] of placed) assert.equal(editorLine, line);
      });
    });
  }
});

describe("saving the command file keeps its line ends, byte order mark and encoding", () => {
  const cases = [
    { name: "lf.txt", bytes: Buffer.from("MPS 2\nMIS 1 500\n"), saved: Buffer.from("MPS 2\nMIS 1 500\nARR 10") },
    { name: "crlf_bom.txt", bytes: Buffer.from("\uFEFFMPS 2\r\n; note\r\n"), saved: Buffer.from("\uFEFFMPS 2\r\n; note\r\nARR 10") },
    // Mixed line ends stay each as it was: the file is not made CR LF.
    { name: "mixed.txt", bytes: Buffer.from("MPS 2\r\nMIS 1 500\nPFD 1 2500\r\n"), saved: Buffer.from("MPS 2\r\nMIS 1 500\nPFD 1 2500\r\nARR 10") },
  ];
  const files = writePlans(Object.fromEntries(cases.map((c) => [c.name, c.bytes])));
  for (const { name, bytes, saved } of cases) {
    test(name, async () => {
      await withPage(browser, {}, async (tab) => {
        await openFile(tab, files[name]);
        // Whether the mark is seen, not only whether it is hidden: it keeps
        // its place in the heading while hidden.
        const modified = () => tab.$eval("#modified", (e) => e.checkVisibility({ visibilityProperty: true }));
        assert.equal(await modified(), false);
        // Unedited, the file's own bytes.
        await tab.click("#save-file");
        assert.ok((await waitForDownloads(tab, 1)).get(name).equals(bytes));
        clearDownloads(tab);
        assert.equal(await tab.$eval("#file-notice", (e) => e.hidden), true);

        await typeAtEnd(tab, "ARR 10");
        assert.equal(await modified(), true);
        // The engine checks the bytes that saving stores.
        const savedFile = writePlans({ [name]: saved })[name];
        assert.deepEqual((await pageResults(tab)).report, runLint(savedFile));
        await tab.click("#save-file");
        assert.ok((await waitForDownloads(tab, 1)).get(name).equals(saved));
        assert.equal(await modified(), false);
      });
    });
  }
});

test("leaving the page asks first only when the text was edited and not saved", async () => {
  await withPage(browser, {}, async (tab) => {
    const dialogs = [];
    tab.on("dialog", async (dialog) => {
      dialogs.push(dialog.type());
      await dialog.dismiss();
    });
    await tab.reload();
    await tab.evaluate(() => window.sondrelPage.ready);
    assert.deepEqual(dialogs, []);
    await typeAtEnd(tab, "MPS 2");
    // Dismissed, so the page stays with its text.
    await tab.reload({ timeout: 2000 }).catch(() => {});
    assert.deepEqual(dialogs, ["beforeunload"]);
    assert.equal(await editorText(tab), "MPS 2");
  });
});

test("a file that is not UTF-8 cannot be edited until it is converted from Windows-1252, which keeps its letters", async () => {
  await withPage(browser, {}, async (tab) => {
    const bytes = Buffer.from("MPS 2\r\n// caf\xe9 \x80\r\n", "latin1");
    const file = writePlans({ "latin1.txt": bytes })["latin1.txt"];
    await openFile(tab, file);
    assert.match(await tab.$eval("#file-notice", (e) => e.textContent), /not UTF-8 text.*cannot be edited until it is converted/);
    assert.deepEqual((await pageResults(tab)).report, runLint(file));
    // Typing changes nothing, so the file's error stays and its bytes are
    // what saving stores.
    await toEndOfText(tab);
    await tab.keyboard.type("ARR 10");
    assert.equal(await editorText(tab), "MPS 2\n// caf\uFFFD \uFFFD\n");
    assert.equal(await tab.evaluate(() => window.sondrelPage.modified), false);
    await tab.click("#save-file");
    assert.ok((await waitForDownloads(tab, 1)).get("latin1.txt").equals(bytes));
    clearDownloads(tab);

    await andSettled(tab, () => tab.click("#convert-file"));
    assert.equal(await editorText(tab), "MPS 2\n// caf\u00e9 \u20ac\n");
    assert.match(await tab.$eval("#file-notice", (e) => e.textContent), /Converted from Windows-1252.*saving stores UTF-8/);
    const converted = writePlans({ "latin1.txt": "MPS 2\r\n// caf\u00e9 \u20ac\r\nARR 10" })["latin1.txt"];
    await typeAtEnd(tab, "ARR 10");
    assert.deepEqual((await pageResults(tab)).report, runLint(converted));
    await tab.click("#save-file");
    assert.ok((await waitForDownloads(tab, 1)).get("latin1.txt").equals(readFileSync(converted)));
  });
});

// Drops a file named `name` holding `text` on the editor.
const dropOnEditor = (tab, name, text) =>
  tab.evaluate((name, text) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], name, { type: "text/plain" }));
    document.querySelector("#editor").dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, name, text);
const questionShown = (tab) => tab.$eval("#replace-question", (e) => !e.hidden);

test("a file picked or dropped over changes not saved replaces them only when the user says so", async () => {
  await withPage(browser, {}, async (tab) => {
    const file = writePlans({ "plan.txt": "MPS 2\n" })["plan.txt"];
    await typeAtEnd(tab, "MIS 1 500");
    await (await tab.$("#file-input")).uploadFile(file);
    await tab.waitForFunction(() => !document.getElementById("replace-question").hidden);
    assert.match(await tab.$eval("#replace-question", (e) => e.textContent), /not saved\. Open plan\.txt in its place\?/);
    assert.equal(await tab.evaluate(() => document.activeElement.id), "replace-keep");
    await tab.click("#replace-keep");
    assert.equal(await questionShown(tab), false);
    assert.equal(await editorText(tab), "MIS 1 500");

    await dropOnEditor(tab, "dropped.txt", "PFD 1 2500\n");
    await tab.waitForFunction(() => !document.getElementById("replace-question").hidden);
    assert.equal(await editorText(tab), "MIS 1 500");
    await andSettled(tab, () => tab.click("#replace-open"));
    assert.equal(await editorText(tab), "PFD 1 2500\n");
    assert.equal(await tab.$eval("#file-name", (e) => e.textContent), "dropped.txt");

    // An unmodified text is replaced at once.
    await andSettled(tab, () => tab.$("#file-input").then((input) => input.uploadFile(file)));
    assert.equal(await questionShown(tab), false);
    assert.equal(await editorText(tab), "MPS 2\n");
  });
});

test("undoing back to the opened text leaves it unmodified; Ctrl+S saves the command file", async () => {
  await withPage(browser, {}, async (tab) => {
    const bytes = Buffer.from("MPS 2\r\nMIS 1 500\r\n");
    const file = writePlans({ "plan.txt": bytes })["plan.txt"];
    await openFile(tab, file);
    const modified = () => tab.$eval("#modified", (e) => !e.hidden);
    await typeAtEnd(tab, "PFD");
    assert.equal(await modified(), true);
    await andSettled(tab, () => press(tab, "Control+z"));
    assert.equal(await editorText(tab), "MPS 2\nMIS 1 500\n");
    assert.equal(await modified(), false);
    await typeAtEnd(tab, "ARR 10");
    await press(tab, "Control+s");
    assert.ok((await waitForDownloads(tab, 1)).get("plan.txt").equals(Buffer.from("MPS 2\r\nMIS 1 500\r\nARR 10")));
    assert.equal(await modified(), false);
    assert.equal(await tab.$eval("#status", (e) => e.textContent), "Saved plan.txt.");
    // Undone past the save, the text is modified again, and the status
    // no longer says it is saved.
    await andSettled(tab, () => press(tab, "Control+z"));
    assert.equal(await modified(), true);
    assert.doesNotMatch(await tab.$eval("#status", (e) => e.textContent), /Saved/);
  });
});

test("changes not saved are kept in the browser and offered back on the next visit", async () => {
  await withPage(browser, {}, async (tab) => {
    await typeAtEnd(tab, "MPS 2\nXYZ 1\n");
    const kept = () => tab.evaluate(() => JSON.parse(localStorage.getItem("sondrel.unsaved"))?.text ?? null);
    await tab.waitForFunction(() => localStorage.getItem("sondrel.unsaved") !== null);
    assert.equal(await kept(), "MPS 2\nXYZ 1\n");
    // A second tab of the same browser, as the next visit.
    const next = patient(await tab.browserContext().newPage());
    try {
      await loadPage(next);
      await next.waitForFunction(() => !document.getElementById("kept-offer").hidden);
      assert.match(await next.$eval("#kept-offer", (e) => e.textContent), /commands\.txt, 3 lines/);
      await andSettled(next, () => next.click("#kept-restore"));
      assert.equal(await editorText(next), "MPS 2\nXYZ 1\n");
      assert.equal(await next.evaluate(() => window.sondrelPage.modified), true);
      assert.equal((await pageResults(next)).report.errors, 1);
    } finally {
      await next.close();
    }
    // Saved, nothing is left to keep.
    await tab.click("#save-file");
    await waitForDownloads(tab, 1);
    await tab.waitForFunction(() => localStorage.getItem("sondrel.unsaved") === null);
  });
});

describe("UTF-16 from Notepad is recognised and converted on request", () => {
  const text = "MPS 2\r\nMIS 1 500\r\nPFD 1 2500\r\n";
  const le = Buffer.from(`\uFEFF${text}`, "utf16le");
  const be = Buffer.from(le);
  be.swap16();
  const cases = { "notepad_le.txt": le, "notepad_be.txt": be, "no_mark_le.txt": Buffer.from(text, "utf16le") };
  const files = writePlans(cases);
  const utf8File = writePlans({ "converted.txt": text })["converted.txt"];
  for (const name of Object.keys(cases)) {
    test(name, async () => {
      await withPage(browser, {}, async (tab) => {
        await openFile(tab, files[name]);
        assert.match(await tab.$eval("#file-notice", (e) => e.textContent), /is UTF-16.*sondrel reads UTF-8 only/);
        // Before the conversion, the file's bytes are checked as sondrel
        // reads them.
        assert.deepEqual((await pageResults(tab)).report, runLint(files[name]));
        await andSettled(tab, () => tab.click("#convert-file"));
        assert.equal(await editorText(tab), "MPS 2\nMIS 1 500\nPFD 1 2500\n");
        assert.match(await tab.$eval("#file-notice", (e) => e.textContent), /saving stores UTF-8/);
        const { report } = await pageResults(tab);
        assert.deepEqual(report.files[0].diagnostics, runLint(utf8File).files[0].diagnostics);
        assert.equal(report.errors, 1);
        await tab.click("#save-file");
        assert.ok((await waitForDownloads(tab, 1)).get(name).equals(Buffer.from(text)));
      });
    });
  }
});

describe("output names", () => {
  const mission = writePlans({ "m.txt": "MPS 2\nMIS 1 500\n" })["m.txt"];
  test("a name a browser would rewrite is refused, with no file offered", async () => {
    await withPage(browser, {}, async (tab) => {
      await openFile(tab, mission);
      const refused = {
        "plan: v2": /holds ":"/,
        "a*b?c": /holds "\*"/,
        "back\\slash": /holds "\\"/,
        "dir/name": /holds "\/"/,
        'say "hi"': /holds """/,
        "a<b>c|d": /holds "<"/,
        "tab\there": /holds U\+0009/,
        "bidi\u202Ename": /holds U\+202E/,
        "100%": /holds "%"/,
        "no\u00A0break": /holds U\+00A0/,
        "line\u2028break": /holds U\+2028/,
        "two  spaces": /holds two spaces in a row/,
        "": /is empty/,
        "..": /begins or ends with a dot/,
        ".hidden": /begins or ends with a dot/,
        " plan": /begins or ends with a dot, a space/,
        ["\u00e9".repeat(100)]: /makes file names of up to 206 bytes, more than 200/,
      };
      for (const [name, problem] of Object.entries(refused)) {
        await setOutputName(tab, name);
        const shown = await tab.$eval("#output-name-problem", (e) => (e.hidden ? null : e.textContent));
        assert.match(shown ?? "", problem, JSON.stringify(name));
        assert.equal(await tab.$eval("#output-name", (e) => e.getAttribute("aria-invalid")), "true");
        const { buttons } = await pageResults(tab);
        assert.deepEqual(buttons, [], JSON.stringify(name));
        assert.equal(await tab.$eval("#download-all", (b) => b.hidden), true);
      }
    });
  });

  test("any other name is saved exactly as asked", async () => {
    await withPage(browser, {}, async (tab) => {
      await openFile(tab, mission);
      const run = runSondrel(mission, "x");
      // The last makes a name of 196 bytes, within the limit.
      for (const name of ["plan v2", "\u00fcber-plan \u2013 #3 & (v2)", "plan.txt", "p".repeat(190)]) {
        clearDownloads(tab);
        await setOutputName(tab, name);
        assert.equal(await tab.$eval("#output-name-problem", (e) => e.hidden), true, name);
        await tab.click("#messages button.download");
        const saved = await waitForDownloads(tab, 1);
        assert.deepEqual([...saved.keys()], [`${name}.0.sbd`]);
        // The name shown as the example is the one the file is saved under.
        assert.equal(await tab.$eval("#output-example", (e) => e.textContent), `${name}.0.sbd`);
        assert.ok(saved.get(`${name}.0.sbd`).equals(run.files.get("x.0.sbd")));
      }
    });
  });
});

describe("many files", () => {
  const plan = writePlans({ "plan.txt": planText(400) })["plan.txt"];
  const expected = runSondrel(plan, "long plan");

  test("Download all saves one zip of every file, named and numbered as sondrel names them", async () => {
    await withPage(browser, {}, async (tab) => {
      await openFile(tab, plan);
      await setOutputName(tab, "long plan");
      assert.ok(expected.files.size > 10, `${expected.files.size} files`);
      await tab.click("#download-all");
      const zip = (await waitForDownloads(tab, 1)).get("long plan.zip");
      assert.ok(zip, "the zip arrived under its name");
      // Read back by another implementation than the page's: Python's.
      const listing = spawnSync("python3", ["-c", `
import base64, io, json, sys, zipfile
z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))
assert z.testzip() is None
print(json.dumps([[i.filename, base64.b64encode(z.read(i)).decode()] for i in z.infolist()]))
`], { input: zip });
      assert.equal(listing.status, 0, listing.stderr.toString());
      const entries = JSON.parse(listing.stdout.toString());
      assert.deepEqual(entries.map(([n]) => n), [...expected.files.keys()].sort((a, b) => parseInt(a.split(".").at(-2)) - parseInt(b.split(".").at(-2))));
      for (const [name, data] of entries) assert.ok(Buffer.from(data, "base64").equals(expected.files.get(name)), name);
    });
  });

  test("buttons clicked in quick succession save every file, started far enough apart", async () => {
    await withPage(browser, {}, async (tab) => {
      await openFile(tab, plan);
      await setOutputName(tab, "long plan");
      // When each download starts: Chromium lost files started less than
      // about 300 ms apart.
      await tab.evaluate(() => {
        window.downloadStarts = [];
        const click = HTMLAnchorElement.prototype.click;
        HTMLAnchorElement.prototype.click = function () {
          if (this.download) window.downloadStarts.push(performance.now());
          return click.call(this);
        };
      });
      const count = 6;
      const buttons = await tab.$$("#messages button.download");
      for (const button of buttons.slice(0, count)) await button.click();
      const saved = await waitForDownloads(tab, count);
      assert.equal(saved.size, count);
      for (let i = 0; i < count; ++i) assert.ok(saved.get(`long plan.${i}.sbd`).equals(expected.files.get(`long plan.${i}.sbd`)), `${i}`);
      const starts = await tab.evaluate(() => window.downloadStarts);
      assert.equal(starts.length, count);
      for (let i = 1; i < count; ++i) assert.ok(starts[i] - starts[i - 1] >= 300, `download ${i} started ${starts[i] - starts[i - 1]} ms after the one before`);
    });
  });

  test("a conversion keeps the rows that show the same message, and a kept row saves its new file", async () => {
    await withPage(browser, {}, async (tab) => {
      await openFile(tab, plan);
      await setOutputName(tab, "long plan");
      // A value changed for another of the same length: the message that
      // holds it keeps its lines and size, but not its bytes.
      const text = await editorText(tab);
      const at = text.indexOf("\nMIS 1 ", text.length / 2) + "\nMIS 1 ".length;
      const digit = text.indexOf("\n", at) - 1;
      const changed = String((Number(text[digit]) + 1) % 10);
      const edited = writePlans({ "plan.txt": text.slice(0, digit) + changed + text.slice(digit + 1) })["plan.txt"];
      const after = runSondrel(edited, "long plan");
      const differs = [...after.files.keys()].filter((name) => !after.files.get(name).equals(expected.files.get(name)));
      assert.equal(differs.length, 1, differs.join(", "));
      const index = Number(differs[0].split(".").at(-2));
      await tab.evaluate(() => document.querySelectorAll("#messages tbody tr").forEach((row) => (row.kept = true)));
      await andSettled(tab, () => tab.evaluate((from, insert) => window.sondrelPage.editor.view.dispatch({ changes: { from, to: from + 1, insert } }), digit, changed));
      const rows = await tab.$$eval("#messages tbody tr", (rows) => rows.map((row) => row.kept === true));
      assert.deepEqual(rows, rows.map(() => true));
      clearDownloads(tab);
      await tab.click(`#messages tbody tr:nth-child(${index + 1}) button.download`);
      const saved = await waitForDownloads(tab, 1);
      assert.ok(saved.get(differs[0]).equals(after.files.get(differs[0])));
    });
  });

  test("a long run shows its first hundred messages and the ends of what sondrel prints; the rest on request", async () => {
    await withPage(browser, {}, async (tab) => {
      const long = writePlans({ "long.txt": planText(3200) })["long.txt"];
      const run = runSondrel(long, "long.txt");
      await openFile(tab, long);
      const rows = () => tab.$$eval("#messages tbody tr", (r) => r.length);
      assert.equal(await rows(), 101);
      assert.equal(await tab.$eval("#messages button.more", (b) => b.textContent), `Show the other ${run.files.size - 100} messages`);
      await tab.click("#messages button.more");
      assert.equal(await rows(), run.files.size);
      assert.equal((await tab.$$("#messages button.download")).length, run.files.size);

      const lines = run.stdout.split("\n");
      const left = lines.length - 1 - 5000;
      assert.ok(left > 0);
      const shown = await tab.$eval("#printed", (e) => e.textContent);
      assert.equal(shown, `$ sondrel long.txt long.txt\n${lines.slice(0, 2500).join("\n")}\n` +
        `[${left.toLocaleString("en")} lines more: save them all with the button below]\n${lines.slice(-2501).join("\n")}`);
      await tab.click("#save-printed");
      assert.equal((await waitForDownloads(tab, 1)).get("sondrel-output.txt").toString(), run.stdout);
    });
  });
});
