"""jov: automation objects from Python, such as jovCom's "jovCom.jovAPI".

The build puts this module into build/python/ and the library it uses, libjov_automation.so,
into build/bin/ (JOV_AUTOMATION_LIBRARY names another). Standard library only:

    import sys
    sys.path.insert(0, "build/python")
    import jov

    api = jov.create("jovCom.jovAPI")
    status, price = api.jovDayValue("Price", "AAPL", "EODHD", jov.OUT)

A method is called by its name with numbers (whole ones travel as longs), texts, booleans, dates (datetime.date or
datetime.datetime), None and 2-D arrays (lists of rows). Every argument travels by reference;
an argument given as jov.OUT (an empty variable) or jov.Ref(value) comes back after the
method's answer, so a call with such arguments answers a tuple (answer, out1, out2, ...) and a
call without them the answer alone. A failed call raises jov.JovError with the reason.
"""

import ctypes
import datetime
import os
import warnings

__all__ = ["create", "Object", "Ref", "OUT", "ErrorValue", "JovError"]

_EMPTY, _NUMBER, _TEXT, _DATE, _BOOL, _ARRAY, _ERROR, _INTEGER = range(8)
_EPOCH = datetime.datetime(1899, 12, 30)


class JovError(Exception):
    """A creation or a call that failed; the message says why."""


class ErrorValue:
    """An error value a method answered (its code)."""

    def __init__(self, code):
        self.code = code

    def __eq__(self, other):
        return isinstance(other, ErrorValue) and other.code == self.code

    def __repr__(self):
        return "ErrorValue(0x%08x)" % (self.code & 0xFFFFFFFF)


class Ref:
    """An argument whose value after the call comes back as a further result."""

    def __init__(self, value=None):
        self.value = value


OUT = Ref()


def _library_path():
    given = os.environ.get("JOV_AUTOMATION_LIBRARY")
    if given:
        return given
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.join(here, os.pardir, "bin", "libjov_automation.so")


def _load():
    lib = ctypes.CDLL(_library_path())
    value = ctypes.c_void_p
    lib.jov_value_empty.restype = value
    lib.jov_value_number.restype = value
    lib.jov_value_number.argtypes = [ctypes.c_double]
    lib.jov_value_integer.restype = value
    lib.jov_value_integer.argtypes = [ctypes.c_longlong]
    lib.jov_value_text.restype = value
    lib.jov_value_text.argtypes = [ctypes.c_char_p]
    lib.jov_value_date.restype = value
    lib.jov_value_date.argtypes = [ctypes.c_double]
    lib.jov_value_bool.restype = value
    lib.jov_value_bool.argtypes = [ctypes.c_int]
    lib.jov_value_array.restype = value
    lib.jov_value_array.argtypes = [ctypes.c_int, ctypes.c_int]
    lib.jov_array_put.restype = ctypes.c_int
    lib.jov_array_put.argtypes = [value, ctypes.c_int, ctypes.c_int, value]
    lib.jov_value_free.argtypes = [value]
    lib.jov_value_kind.restype = ctypes.c_int
    lib.jov_value_kind.argtypes = [value]
    lib.jov_value_number_of.restype = ctypes.c_double
    lib.jov_value_number_of.argtypes = [value]
    lib.jov_value_text_of.restype = ctypes.c_char_p
    lib.jov_value_text_of.argtypes = [value]
    lib.jov_array_rows.restype = ctypes.c_int
    lib.jov_array_rows.argtypes = [value]
    lib.jov_array_columns.restype = ctypes.c_int
    lib.jov_array_columns.argtypes = [value]
    lib.jov_array_get.restype = value
    lib.jov_array_get.argtypes = [value, ctypes.c_int, ctypes.c_int]
    lib.jov_create.restype = value
    lib.jov_create.argtypes = [ctypes.c_char_p]
    lib.jov_call.restype = ctypes.c_int
    lib.jov_call.argtypes = [value, ctypes.c_char_p, ctypes.c_int, ctypes.POINTER(value), ctypes.POINTER(value)]
    lib.jov_release.argtypes = [value]
    lib.jov_last_error.restype = ctypes.c_char_p
    lib.jov_take_notice.restype = ctypes.c_char_p
    return lib


_lib = None


def _library():
    global _lib
    if _lib is None:
        _lib = _load()
    return _lib


def _reason():
    return _library().jov_last_error().decode("utf-8", "replace")


def _to_value(lib, python):
    """A new library value for a Python value (the caller frees it)."""
    if isinstance(python, Ref):
        python = python.value
    if python is None:
        return lib.jov_value_empty()
    if isinstance(python, bool):
        return lib.jov_value_bool(1 if python else 0)
    if isinstance(python, int) and -(2 ** 63) <= python < 2 ** 63:
        return lib.jov_value_integer(python)
    if isinstance(python, (int, float)):
        return lib.jov_value_number(float(python))
    if isinstance(python, str):
        return lib.jov_value_text(python.encode("utf-8"))
    if isinstance(python, datetime.datetime):
        return lib.jov_value_date((python - _EPOCH).total_seconds() / 86400.0)
    if isinstance(python, datetime.date):
        return lib.jov_value_date(float((python - _EPOCH.date()).days))
    if isinstance(python, (list, tuple)):
        rows = [list(row) if isinstance(row, (list, tuple)) else [row] for row in python]
        columns = max((len(row) for row in rows), default=0)
        array = lib.jov_value_array(len(rows), columns)
        if not array:
            raise JovError(_reason())
        for r, row in enumerate(rows):
            for c, cell in enumerate(row):
                lib.jov_array_put(array, r, c, _to_value(lib, cell))
        return array
    raise JovError("a %s cannot be passed to a method" % type(python).__name__)


def _from_value(lib, value):
    kind = lib.jov_value_kind(value)
    if kind == _NUMBER:
        return lib.jov_value_number_of(value)
    if kind == _INTEGER:
        return int(lib.jov_value_number_of(value))
    if kind == _TEXT:
        return lib.jov_value_text_of(value).decode("utf-8", "replace")
    if kind == _DATE:
        moment = _EPOCH + datetime.timedelta(days=lib.jov_value_number_of(value))
        return moment.date() if moment.time() == datetime.time(0) else moment
    if kind == _BOOL:
        return lib.jov_value_number_of(value) != 0
    if kind == _ERROR:
        return ErrorValue(int(lib.jov_value_number_of(value)))
    if kind == _ARRAY:
        return [[_from_value(lib, lib.jov_array_get(value, r, c)) for c in range(lib.jov_array_columns(value))]
                for r in range(lib.jov_array_rows(value))]
    return None


def _tell_notices(lib):
    # A damaged settings file kept aside: the script runs with the defaults, which its user
    # must not take for the settings entered.
    while True:
        notice = lib.jov_take_notice()
        if not notice:
            return
        warnings.warn(notice.decode("utf-8", "replace"), RuntimeWarning, stacklevel=4)


class Object:
    """An automation object; its methods are called as attributes (api.jovDayValue(...))."""

    def __init__(self, prog_id):
        lib = _library()
        self._prog_id = prog_id
        self._handle = lib.jov_create(prog_id.encode("utf-8"))
        _tell_notices(lib)
        if not self._handle:
            raise JovError(_reason())

    def call(self, method, *arguments):
        lib = _library()
        if not self._handle:
            raise JovError("the object of %s was released" % self._prog_id)
        values = (ctypes.c_void_p * len(arguments))()
        try:
            for i, argument in enumerate(arguments):
                values[i] = _to_value(lib, argument)
            answer = ctypes.c_void_p()
            if lib.jov_call(self._handle, method.encode("utf-8"), len(arguments), values, ctypes.byref(answer)) != 0:
                raise JovError(_reason())
            try:
                result = _from_value(lib, answer)
            finally:
                lib.jov_value_free(answer)
            outs = []
            for i, argument in enumerate(arguments):
                if isinstance(argument, Ref):
                    written = _from_value(lib, values[i])
                    if argument is not OUT:
                        argument.value = written
                    outs.append(written)
            return tuple([result] + outs) if outs else result
        finally:
            for value in values:
                if value:
                    lib.jov_value_free(value)

    def __getattr__(self, name):
        if name.startswith("_"):
            raise AttributeError(name)
        return lambda *arguments: self.call(name, *arguments)

    def release(self):
        if self._handle:
            _library().jov_release(self._handle)
            self._handle = None

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.release()

    def __del__(self):
        try:
            self.release()
        except Exception:
            pass


def create(prog_id):
    """Creates the object of the class a ProgID names (starting its server as COM does)."""
    return Object(prog_id)
