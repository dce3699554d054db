#pragma once

// The libpq calls this program makes itself, on the connection of Qt's PostgreSQL driver. libpq
// is not linked: it is reached in the copy that driver loads, so a program that works on SQLite
// companies never loads libpq and the many libraries it brings, and starts sooner.
#include <libpq-fe.h>

namespace Pq {

struct Funzioni
{
    decltype(&::PQclear) PQclear;
    decltype(&::PQcmdTuples) PQcmdTuples;
    decltype(&::PQerrorMessage) PQerrorMessage;
    decltype(&::PQexec) PQexec;
    decltype(&::PQfname) PQfname;
    decltype(&::PQfreemem) PQfreemem;
    decltype(&::PQftype) PQftype;
    decltype(&::PQgetResult) PQgetResult;
    decltype(&::PQgetisnull) PQgetisnull;
    decltype(&::PQgetlength) PQgetlength;
    decltype(&::PQgetvalue) PQgetvalue;
    decltype(&::PQnfields) PQnfields;
    decltype(&::PQntuples) PQntuples;
    decltype(&::PQputCopyData) PQputCopyData;
    decltype(&::PQputCopyEnd) PQputCopyEnd;
    decltype(&::PQresultErrorField) PQresultErrorField;
    decltype(&::PQresultErrorMessage) PQresultErrorMessage;
    decltype(&::PQresultStatus) PQresultStatus;
    decltype(&::PQsendPrepare) PQsendPrepare;
    decltype(&::PQsendQueryParams) PQsendQueryParams;
    decltype(&::PQsendQuery) PQsendQuery;
    decltype(&::PQsendQueryPrepared) PQsendQueryPrepared;
    decltype(&::PQsetSingleRowMode) PQsetSingleRowMode;
    decltype(&::PQtransactionStatus) PQtransactionStatus;
    decltype(&::PQunescapeBytea) PQunescapeBytea;
    // Pipeline mode (libpq 14 on): nullptr with an older library, whose statements then go one
    // at a time.
    decltype(&::PQenterPipelineMode) PQenterPipelineMode;
    decltype(&::PQexitPipelineMode) PQexitPipelineMode;
    decltype(&::PQpipelineSync) PQpipelineSync;
    // Connections of this program's own (parallel reads): nullptr when the library lacks one of
    // them, and such reads then stay on the company's connection.
    decltype(&::PQconninfo) PQconninfo;
    decltype(&::PQconninfoFree) PQconninfoFree;
    decltype(&::PQconnectdbParams) PQconnectdbParams;
    decltype(&::PQfinish) PQfinish;
    decltype(&::PQstatus) PQstatus;
    decltype(&::PQserverVersion) PQserverVersion;
};

// The functions, or nullptr when libpq cannot be loaded (no PostgreSQL connection is then made
// through this program's own calls either).
const Funzioni *funzioni();

} // namespace Pq
