// The sign shown beside each problem, by its severity, in the editor's
// tooltips and in the problems list.
export const SEVERITY_ICON = { error: "\u2716", warning: "\u26A0" };
