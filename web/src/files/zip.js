// The one part of the zip library the page uses, loaded on first use
// (see late-parts.js).
export { zipSync } from "fflate";
