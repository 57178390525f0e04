// The plain text box that the page's HTML holds where the editor goes: it
// takes typing from the page's first paint, before the page's script has
// run, and the editor takes over what it holds once it is built.

// What `box` holds: its text, its selection as anchor and head (in the
// text's UTF-16 units, as the editor counts them; the box's text has LF
// line ends only), whether it has the focus and how far it is scrolled.
export function textBoxState(box) {
  const backward = box.selectionDirection === "backward";
  return {
    text: box.value,
    anchor: backward ? box.selectionEnd : box.selectionStart,
    head: backward ? box.selectionStart : box.selectionEnd,
    focused: document.activeElement === box,
    // Reading where it is scrolled lays out the page at once; an empty
    // box is not scrolled.
    scrollTop: box.value === "" ? 0 : box.scrollTop,
  };
}
