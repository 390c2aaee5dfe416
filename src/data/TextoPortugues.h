#pragma once
// Texts searched and ordered as a Brazilian reader expects, on either store: case and accents ignored
// ("joao" finds "João", "Érica" comes between "Ana" and "Íris", never after "Zélia").
//   Firebird: its PT_BR collation (case- and accent-insensitive) on the column; CLIENTE has an index on
//             NOME COLLATE PT_BR, so the name order and a search from the start walk an index.
//   SQLite:   the client's accent-free name NOMESEMACENTO (NOCASE, indexed) stands for NOME; other columns
//             go through REMOVEACENTOS(), a function every SQLite connection of the program registers.
// The typed text is always a bound value and always matched literally ("%" and "_" are characters).
#include "data/Conexao.h"

// ORDER BY term of a text column; `coluna` may carry a table alias ("c.cidade").
QString OrdemPortugues(Motor motor, const QString& coluna);
// ORDER BY term of the client's name (CLIENTE.NOME), by its index; `alias` is the table's alias, if any.
QString OrdemNomeCliente(Motor motor, const QString& alias = QString());

// Condition: `coluna` begins with (or, with qualquerLugar, contains) the value bound to :`parametro`.
QString CondicaoTexto(Motor motor, const QString& coluna, bool qualquerLugar, const QString& parametro);
// The same on the client's name, by its index.
QString CondicaoNomeCliente(Motor motor, bool qualquerLugar, const QString& parametro);
// The value to bind to the parameter of either condition for the typed text.
QString ValorCondicaoTexto(Motor motor, const QString& texto, bool qualquerLugar);

// Escapes the LIKE wildcards "%" and "_" and the escape character itself, so a typed text matches only
// itself; used with ESCAPE '\'.
QString EscaparLike(const QString& texto);

// Registers REMOVEACENTOS(texto) (RemoveAcentos of the helpers) on an open SQLite connection. Only
// statements use it, never the schema: the files stay readable by any SQLite tool and by the app.
void RegistrarFuncoesSQLite(const QSqlDatabase& db);
