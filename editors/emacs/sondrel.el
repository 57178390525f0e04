;;; sondrel.el --- Float command files, checked as you type by sondrel-lsp  -*- lexical-binding: t -*-

;; A major mode for a profiling float's command file, and the eglot line
;; that starts sondrel-lsp for it. Load it from your init file:
;;   (load "/path/to/editors/emacs/sondrel.el")
;; A file is a command file when it is a .txt file in a folder named
;; `commands' (at any depth), or when its first line says so:
;;   // -*- mode: sondrel -*-
;; sondrel-lsp must be on `exec-path'. Diagnostics come through flymake,
;; completion through `completion-at-point', hover through eldoc and the
;; quick fixes through `eglot-code-actions'.

;;; Code:

(defconst sondrel-font-lock-keywords
  '(;; A line whose very first character is /, !, ; or = is a comment.
    ("^[/!;=].*$" . font-lock-comment-face)
    ;; The mnemonic that starts a command, or each command joined by ;.
    ("\\(?:^\\|;\\) *\\([A-Za-z][A-Za-z0-9]\\{0,2\\}\\)\\(?:[ ;]\\|$\\)" 1 font-lock-keyword-face)
    ;; Values: plain digits, or hexadecimal with a letter or 0x.
    (" \\([-+]?[0-9]+\\|0[xX][0-9A-Fa-f]+\\|[0-9A-Fa-f]*[A-Fa-f][0-9A-Fa-f]*\\)\\_>" 1 font-lock-constant-face))
  "What `sondrel-mode' colours: comments, mnemonics and values.")

;;;###autoload
(define-derived-mode sondrel-mode prog-mode "Commands"
  "Major mode for a profiling float's command file."
  (setq-local comment-start "// ")
  (setq-local comment-start-skip "^[/!;=]+ *")
  (setq-local font-lock-defaults '(sondrel-font-lock-keywords t)))

;;;###autoload
(add-to-list 'auto-mode-alist '("/commands/.*\\.txt\\'" . sondrel-mode))

;; The eglot line: sondrel-lsp serves sondrel-mode buffers, started when one opens.
(with-eval-after-load 'eglot
  (add-to-list 'eglot-server-programs '(sondrel-mode "sondrel-lsp")))
(add-hook 'sondrel-mode-hook #'eglot-ensure)

(provide 'sondrel)
;;; sondrel.el ends here
