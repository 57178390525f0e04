// Saving files from the page: one at a time, spaced out, since a browser
// silently drops a download that starts too soon after another; and all
// SBD files at once as one zip archive.
import { lateParts } from "../late-script.js";

// Downloads started closer together than about 300 ms were lost in
// Chromium; this leaves a margin.
export const DOWNLOAD_SPACING_MS = 500;

const queue = [];
let nextStart = 0;
let timer = 0;

function start({ name, bytes, type }) {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = name;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function startDue() {
  timer = 0;
  const now = performance.now();
  if (now < nextStart) {
    timer = setTimeout(startDue, nextStart - now);
    return;
  }
  start(queue.shift());
  nextStart = now + DOWNLOAD_SPACING_MS;
  if (queue.length > 0) timer = setTimeout(startDue, DOWNLOAD_SPACING_MS);
}

// Saves `bytes` as `name`, at once or as soon as the one before is
// spaced far enough behind.
export function download(name, bytes, type = "application/octet-stream") {
  queue.push({ name, bytes, type });
  if (!timer) startDue();
}

// The zip archive of `files` ({ name, bytes }), in their order, stored as
// they are: SBD files are small and mostly text already packed. The zip
// library comes with the page's second script.
export async function zipOf(files) {
  const zipSync = await (await lateParts).zip();
  return zipSync(Object.fromEntries(files.map((f) => [f.name, [f.bytes, { level: 0 }]])));
}
