// The one part of the zip library the page uses, loaded on first use
// (see downloads.js).
export { zipSync } from "fflate";
