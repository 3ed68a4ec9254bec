"""The exceptions of the clt package: what the core refuses, with its message.

Every one is a ValueError, so that ``except ValueError`` catches any bad input.
"""


class AnalysisError(ValueError):
    """A laminate or a load case that cannot be analysed.

    kind: "no_plies", "invalid_ply", "singular_laminate", "not_finite",
    "invalid_layup_code", "invalid_load" (a resultant given on a prescribed axis) or
    "too_large"; load_case: the index of the load case that failed (None when the
    laminate itself did); laminate: in a batch, the index of the laminate that failed.
    """

    def __init__(self, message, kind, load_case=None, laminate=None):
        super().__init__(message)
        self.message = message
        self.kind = kind
        self.load_case = load_case
        self.laminate = laminate


class LayupCodeError(AnalysisError):
    """A stacking-sequence code that does not follow the grammar; offset: the byte of the
    code where reading stopped."""

    def __init__(self, message, offset):
        super().__init__(message, "invalid_layup_code")
        self.offset = offset


class FileError(ValueError):
    """Something wrong with a laminate file, at line and column (1-based; line 0 when there
    is no place to give). str() reads as the laminate program's message:
    "SOURCE:LINE:COL: what is wrong"."""

    def __init__(self, message, line, column, source):
        where = f"{source}:{line}:{column}" if line > 0 else f"{source}"
        super().__init__(f"{where}: {message}")
        self.message = message
        self.line = line
        self.column = column
        self.source = source


# Shown, raised and pickled as the package's own names.
for _error in (AnalysisError, LayupCodeError, FileError):
    _error.__module__ = "clt"
