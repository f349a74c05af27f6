"""Errors as SQL Server numbers and words them."""

from __future__ import annotations


class SqlServerError(Exception):
    def __init__(self, number: int, message: str, severity: int = 16, state: int = 1) -> None:
        super().__init__(message)
        self.number = number
        self.message = message
        self.severity = severity
        self.state = state


def incorrect_syntax(near: str) -> SqlServerError:
    return SqlServerError(102, f"Incorrect syntax near '{near}'.", 15)


def invalid_object(name: str) -> SqlServerError:
    return SqlServerError(208, f"Invalid object name '{name}'.")


def invalid_column(name: str) -> SqlServerError:
    return SqlServerError(207, f"Invalid column name '{name}'.")


def object_exists(name: str) -> SqlServerError:
    return SqlServerError(2714, f"There is already an object named '{name}' in the database.")


def cannot_drop_table(name: str) -> SqlServerError:
    return SqlServerError(
        3701, f"Cannot drop the table '{name}', because it does not exist or you do not have permission.", 11)


def truncated() -> SqlServerError:
    return SqlServerError(8152, "String or binary data would be truncated.")


def date_conversion() -> SqlServerError:
    return SqlServerError(241, "Conversion failed when converting date and/or time from character string.")


def date_out_of_range() -> SqlServerError:
    return SqlServerError(
        242, "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.")


def not_supported(what: str) -> SqlServerError:
    """What this server does not understand, worded as SQL Server's syntax error."""
    return SqlServerError(102, f"Incorrect syntax near '{what}'.", 15)


def unknown_procedure(name: str) -> SqlServerError:
    return SqlServerError(2812, f"Could not find stored procedure '{name}'.")


def unknown_function(name: str) -> SqlServerError:
    return SqlServerError(
        4121, f"Cannot find either column \"dbo\" or the user-defined function or aggregate \"{name}\", "
              "or the name is ambiguous.")


def too_many_arguments(name: str) -> SqlServerError:
    return SqlServerError(8144, f"Procedure or function {name} has too many arguments specified.")


def missing_argument(routine: str, parameter: str) -> SqlServerError:
    return SqlServerError(
        201, f"Procedure or function '{routine}' expects parameter '{parameter}', which was not supplied.")


def too_few_function_arguments(name: str) -> SqlServerError:
    return SqlServerError(
        313, f"An insufficient number of arguments were supplied for the procedure or function {name}.")


def not_an_output_parameter(name: str) -> SqlServerError:
    return SqlServerError(
        8162, f"The formal parameter \"{name}\" was not declared as an OUTPUT parameter, "
              "but the actual parameter passed in requested output.")


def login_failed(user: str) -> SqlServerError:
    return SqlServerError(18456, f"Login failed for user '{user}'.", 14)


def untrusted_domain() -> SqlServerError:
    return SqlServerError(18452, "Login failed. The login is from an untrusted domain and cannot be used with "
                                 "Windows authentication.", 14)


def cannot_open_database(name: str) -> SqlServerError:
    return SqlServerError(4060, f"Cannot open database \"{name}\" requested by the login. The login failed.", 11)


def unknown_database(name: str) -> SqlServerError:
    return SqlServerError(
        911, f"Database '{name}' does not exist. Make sure that the name is entered correctly.")


def identifier_too_long(name: str) -> SqlServerError:
    return SqlServerError(103, f"The identifier that starts with '{name[:128]}' is too long. "
                               "Maximum length is 128.", 15)


def temporary_name_too_long(name: str) -> SqlServerError:
    return SqlServerError(193, f"The object or column name starting with '{name[:116]}' is too long. "
                               "The maximum length is 116 characters.", 15)


def overflow(type_name: str) -> SqlServerError:
    return SqlServerError(8115, f"Arithmetic overflow error converting expression to data type {type_name}.")


def conversion_failed(value: str, type_name: str) -> SqlServerError:
    return SqlServerError(245, f"Conversion failed when converting the nvarchar value '{value}' "
                               f"to data type {type_name}.")


def duplicate_key(table: str, values: str) -> SqlServerError:
    return SqlServerError(2627, f"Violation of PRIMARY KEY constraint 'PK_{table}'. Cannot insert duplicate key "
                                f"in object 'dbo.{table}'. The duplicate key value is ({values}).", 14)


def not_null(column: str, table: str, statement: str) -> SqlServerError:
    return SqlServerError(515, f"Cannot insert the value NULL into column '{column}', table '{table}'; "
                               f"column does not allow nulls. {statement} fails.")
