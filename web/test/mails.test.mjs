// The mails made on the page: composed by the engine with sondrel-mail's
// own code, marked as drafts, and read back by Python's email package as
// the same mails that `sondrel-mail --eml` writes for the same input.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { basename, dirname, join } from "node:path";
import { after, before, test } from "node:test";
import { andSettled, arrivedDownloads, launch, mailPath, openFile, root, setUnchecked, withPage } from "./harness.mjs";

let browser;
before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

const fields = { modem: "300234010753376", to: "data@gateway.example", from: "ops@example.org" };

async function makeMails(tab, { modem, to, from }) {
  await tab.$eval("#mail-modem", (input, value) => (input.value = value), modem);
  await tab.$eval("#mail-to", (input, value) => (input.value = value), to);
  await tab.$eval("#mail-from", (input, value) => (input.value = value), from);
  const shown = await tab.evaluate(() => window.sondrelPage.mailsShown ?? 0);
  await tab.click("#make-mails");
  await tab.waitForFunction((n) => (window.sondrelPage.mailsShown ?? 0) > n, {}, shown);
}

// Reads each folder's .eml files with Python's email package and compares
// them mail by mail: every header field but Date and Message-ID, the
// page's draft mark, each part's type, file name and decoded content; and
// the bytes, with those three lines left out.
const COMPARE = String.raw`
import email, email.policy, pathlib, sys
def mails(folder):
    return {p.name: p.read_bytes() for p in sorted(pathlib.Path(folder).glob("*.eml"))}
page, tool = mails(sys.argv[1]), mails(sys.argv[2])
assert sorted(page) == sorted(tool), (sorted(page), sorted(tool))
for name in page:
    a = email.message_from_bytes(page[name], policy=email.policy.default)
    b = email.message_from_bytes(tool[name], policy=email.policy.default)
    assert a["X-Unsent"] == "1" and b["X-Unsent"] is None, name
    skip = {"date", "message-id", "x-unsent"}
    assert [(k, v) for k, v in a.items() if k.lower() not in skip] == [(k, v) for k, v in b.items() if k.lower() not in skip], name
    parts = lambda m: [(p.get_content_type(), p.get_filename(), p.get_payload(decode=True)) for p in m.walk() if not p.is_multipart()]
    assert parts(a) == parts(b), name
    lines = lambda raw: [l for l in raw.split(b"\r\n") if not l.lower().startswith((b"date:", b"message-id:", b"x-unsent:"))]
    assert lines(page[name]) == lines(tool[name]), name
print(len(page))
`;

function sondrelMailEml(input, output, unchecked) {
  const folder = mkdtempSync(join(tmpdir(), "sondrel-web-mails-"));
  const run = spawnSync(mailPath, ["--eml", folder, "--from", fields.from, "--to", fields.to, "-m", fields.modem,
    ...(unchecked ? ["--unchecked"] : []), basename(input), output], { cwd: dirname(input) });
  assert.equal(run.status, 0, run.stderr.toString());
  return folder;
}

// Saves the page's mails as one zip and unpacks it into a folder.
async function pageMailFolder(tab) {
  await tab.click("#download-mails");
  let names = [];
  const deadline = Date.now() + 30000;
  while ((names = arrivedDownloads(tab)).length === 0) {
    if (Date.now() > deadline) throw new Error("the mails' zip did not arrive");
    await new Promise((r) => setTimeout(r, 20));
  }
  const folder = mkdtempSync(join(tmpdir(), "sondrel-web-page-mails-"));
  const unzip = spawnSync("python3", ["-c", "import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])",
    join(tab.downloads, names[0]), folder]);
  assert.equal(unzip.status, 0, unzip.stderr.toString());
  return { folder, zip: names[0] };
}

for (const unchecked of [false, true]) {
  test(`the page's mails are sondrel-mail's for the same input${unchecked ? ", unchecked" : ""}, marked as drafts`, async () => {
    await withPage(browser, {}, async (tab) => {
      const input = join(root, "examples", "long_mission.txt");
      await openFile(tab, input);
      await setUnchecked(tab, unchecked);
      await makeMails(tab, fields);
      const listed = await tab.$$eval("#mails button", (buttons) => buttons.map((b) => b.textContent));
      const { folder, zip } = await pageMailFolder(tab);
      assert.equal(zip, "long_mission.txt.mails.zip");
      const tool = sondrelMailEml(input, "long_mission.txt", unchecked);
      assert.deepEqual(listed, readdirSync(tool).sort().map((n) => `Download ${n}`));
      const compared = spawnSync("python3", ["-c", COMPARE, folder, tool]);
      assert.equal(compared.status, 0, compared.stderr.toString());
      assert.ok(Number(compared.stdout.toString()) > 1, "more than one mail compared");
    });
  });
}

test("a modem ID with a wrong check digit or a bad address makes no mails, and says why", async () => {
  await withPage(browser, {}, async (tab) => {
    await openFile(tab, join(root, "examples", "mission.txt"));
    await makeMails(tab, { ...fields, modem: "300234010753370" });
    assert.match(await tab.$eval("#mails-problem", (e) => e.textContent), /^No mails: the modem ID is not one: its check digit is 0/);
    assert.equal(await tab.$$eval("#mails li", (items) => items.length), 0);
    await makeMails(tab, { ...fields, to: "Gateway <data@gateway.example>" });
    assert.match(await tab.$eval("#mails-problem", (e) => e.textContent), /^No mails: the gateway's address is not a mail address/);
    // Fixed, the mails come, and an edit takes them away with the files.
    await makeMails(tab, fields);
    assert.equal(await tab.$eval("#mails-problem", (e) => e.hidden), true);
    assert.equal(await tab.$$eval("#mails li", (items) => items.length), 1);
    await andSettled(tab, async () => {
      await tab.click(".cm-line");
      await tab.keyboard.type("X");
    });
    assert.equal(await tab.$$eval("#mails li", (items) => items.length), 0);
  });
});
