import { launch, openPage, openFile, loadPage } from "./test/harness.mjs";
const b = await launch();
const tab = await openPage(b);
for (let i = 0; i < 4; i++) {
await loadPage(tab);
await openFile(tab, "/tmp/wt12-20k.txt");
console.log(await tab.evaluate(() => { const c = window.sondrelPage.lastCheck; return [c.linted - c.started, c.shownInEditor - c.linted, c.finished - c.shownInEditor].map(Math.round).join(" "); }));
}
await b.close();
