;;; client.test.el --- eglot against sondrel-lsp, in batch  -*- lexical-binding: t -*-

;; Emacs with eglot, set up by editors/emacs/sondrel.el exactly as a user's
;; Emacs is:
;;   emacs --batch -l editors/emacs/sondrel.el -l THIS-FILE
;; It opens an example with a mistyped mnemonic, waits for flymake's
;; diagnostics and compares them with sondrel-lint's, takes the quick fix
;; through `eglot-code-actions' as a user would, then asks for the
;; completions of a mnemonic being typed. Each wait is for a condition, with
;; a ceiling far above what it takes on a loaded machine.
;; Environment: SONDREL_LINT, SONDREL_EXAMPLES_DIR.

;;; Code:

(unless (require 'eglot nil t)
  (message "not installed: eglot (scripts/build-editors installs it)")
  (kill-emacs (if (getenv "SONDREL_EDITORS_REQUIRED") 1 77)))
(require 'flymake)
(require 'json)

(defconst client-test-ceiling 120 "Seconds any one wait may take at most.")

(defun client-test-wait (what condition)
  "Wait until CONDITION returns non-nil, or fail naming WHAT."
  (let ((deadline (+ (float-time) client-test-ceiling)))
    (while (not (funcall condition))
      (when (> (float-time) deadline)
        (error "No %s within %d s" what client-test-ceiling))
      (accept-process-output nil 0.05))))

(defun client-test-expect (actual expected what)
  (unless (equal actual expected)
    (error "%s: expected %S, got %S" what expected actual)))

(defun client-test-lint (&rest arguments)
  "Run sondrel-lint with ARGUMENTS and read its JSON."
  (with-temp-buffer
    (apply #'call-process (getenv "SONDREL_LINT") nil '(t nil) nil arguments)
    (goto-char (point-min))
    (let ((json-object-type 'alist) (json-array-type 'list) (json-key-type 'symbol))
      (json-read))))

(defun client-test-main ()
  (let* ((dir (make-temp-file "sondrel-emacs" t))
         (file (expand-file-name "commands/next.txt" dir)))
    (make-directory (file-name-directory file) t)
    (copy-file (expand-file-name "rejections/unknown_mnemonic.txt" (getenv "SONDREL_EXAMPLES_DIR")) file)
    (find-file file)
    (client-test-expect major-mode 'sondrel-mode "the mode of a .txt file in a commands folder")
    ;; eglot-ensure connects after the command that opened the file, as
    ;; after a key typed interactively.
    (run-hooks 'post-command-hook)
    (client-test-wait "eglot connection" (lambda () (eglot-current-server)))

    ;; The diagnostics through flymake, as sondrel-lint finds them.
    (flymake-start)
    (client-test-wait "flymake diagnostics" (lambda () (flymake-diagnostics)))
    (let ((seen (mapcar (lambda (d)
                          (let ((beg (flymake-diagnostic-beg d)) (end (flymake-diagnostic-end d)))
                            (list (line-number-at-pos beg)
                                  (save-excursion (goto-char beg) (1+ (current-column)))
                                  (save-excursion (goto-char end) (1+ (current-column)))
                                  (flymake-diagnostic-type d)
                                  (flymake-diagnostic-text d))))
                        (sort (flymake-diagnostics) (lambda (a b) (< (flymake-diagnostic-beg a)
                                                                     (flymake-diagnostic-beg b))))))
          (expected (mapcar (lambda (d)
                              (list (alist-get 'line d) (alist-get 'column d) (alist-get 'end_column d)
                                    (if (equal (alist-get 'severity d) "error") 'eglot-error 'eglot-warning)
                                    (alist-get 'message d)))
                            (alist-get 'diagnostics (car (alist-get 'files (client-test-lint "--format" "json" file)))))))
      (dolist (d seen)
        (princ (format "flymake: next.txt:%d:%d: %s: %s\n" (nth 0 d) (nth 1 d) (nth 3 d) (nth 4 d))))
      ;; eglot adds the server's name and the code to the text.
      (client-test-expect (mapcar (lambda (d) (butlast d)) seen) (mapcar #'butlast expected) "the diagnostics' places")
      (cl-mapc (lambda (d e)
                 (unless (string-search (nth 4 e) (nth 4 d))
                   (error "The flymake text %S does not hold the message %S" (nth 4 d) (nth 4 e))))
               seen expected))

    ;; The quick fix for the typo, chosen from those offered.
    (let* ((typo (car (flymake-diagnostics)))
           (line (line-number-at-pos (flymake-diagnostic-beg typo)))
           (offered nil))
      ;; As when invoked from the keyboard (M-x), which makes eglot ask
      ;; with `completing-read' rather than a mouse menu.
      (cl-letf ((last-nonmenu-event ?\r)
                ((symbol-function 'completing-read)
                 (lambda (_prompt collection &rest _)
                   (setq offered (mapcar (lambda (c) (if (consp c) (car c) c)) collection))
                   (seq-find (lambda (title) (string-search "PTO" title)) offered))))
        (eglot-code-actions (flymake-diagnostic-beg typo) (flymake-diagnostic-end typo) nil t))
      (princ (format "code actions: %s\n" (string-join offered " | ")))
      (client-test-wait "the quick fix applied"
                        (lambda () (save-excursion (goto-char (point-min)) (forward-line (1- line))
                                                   (looking-at-p "PTO 2 36000$"))))
      ;; eglot sends a change once Emacs is idle, which in batch it never
      ;; is: the test does what that idle timer does.
      (eglot--signal-textDocument/didChange)
      (flymake-start)
      (client-test-wait "the diagnostics cleared after the fix" (lambda () (null (flymake-diagnostics)))))

    ;; Completion of a mnemonic being typed on a new line.
    (goto-char (point-max))
    (unless (bolp) (insert "\n"))
    (insert "PT")
    (let* ((capf (eglot-completion-at-point))
           (candidates (sort (all-completions (buffer-substring (nth 0 capf) (nth 1 capf)) (nth 2 capf)) #'string<))
           (catalogue (sort (delq nil (mapcar (lambda (c) (let ((m (alist-get 'mnemonic c)))
                                                            (and (string-prefix-p "PT" m) m)))
                                              (alist-get 'commands (client-test-lint "--commands" "--format" "json"))))
                            #'string<)))
      (princ (format "completion of PT: %s\n" (string-join candidates " ")))
      (client-test-expect (mapcar (lambda (c) (substring-no-properties c)) candidates) catalogue
                          "the completions of PT"))))

(condition-case failure
    (progn (client-test-main) (kill-emacs 0))
  (error (message "FAILED: %s" (error-message-string failure))
         (kill-emacs 1)))
;;; client.test.el ends here
