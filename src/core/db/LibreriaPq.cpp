/*
 * Fills one table of libpq function pointers on the first call to funzioni() and hands the same
 * table, or the same failure, to every later call. carica() looks the names up in three groups.
 * The first is required: a single symbol missing there makes funzioni() answer nullptr. The
 * pipeline and connection groups are optional, and each is marked absent through one pointer.
 */
#include "core/db/LibreriaPq.h"

#include <dlfcn.h>

#include <type_traits>

namespace Pq {

namespace {

// The library Qt's driver links; when a PostgreSQL connection is open it is already loaded and
// this only takes its handle.
const char *const NomeLibreria = "libpq.so.5";

bool carica(Funzioni &f)
{
    // RTLD_NOW makes unresolved symbols fail here and not at some later call. The handle is not
    // closed on success, since the pointers taken from it must stay valid.
    void *h = dlopen(NomeLibreria, RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return false;
    bool ok = true;
    const auto prendi = [&](auto &puntatore, const char *nome) {
        puntatore = reinterpret_cast<std::remove_reference_t<decltype(puntatore)>>(dlsym(h, nome));
        ok = ok && puntatore;
    };
    prendi(f.PQclear, "PQclear");
    prendi(f.PQcmdTuples, "PQcmdTuples");
    prendi(f.PQerrorMessage, "PQerrorMessage");
    prendi(f.PQexec, "PQexec");
    prendi(f.PQfname, "PQfname");
    prendi(f.PQfreemem, "PQfreemem");
    prendi(f.PQftype, "PQftype");
    prendi(f.PQgetResult, "PQgetResult");
    prendi(f.PQgetisnull, "PQgetisnull");
    prendi(f.PQgetlength, "PQgetlength");
    prendi(f.PQgetvalue, "PQgetvalue");
    prendi(f.PQnfields, "PQnfields");
    prendi(f.PQntuples, "PQntuples");
    prendi(f.PQputCopyData, "PQputCopyData");
    prendi(f.PQputCopyEnd, "PQputCopyEnd");
    prendi(f.PQresultErrorField, "PQresultErrorField");
    prendi(f.PQresultErrorMessage, "PQresultErrorMessage");
    prendi(f.PQresultStatus, "PQresultStatus");
    prendi(f.PQsendPrepare, "PQsendPrepare");
    prendi(f.PQsendQueryParams, "PQsendQueryParams");
    prendi(f.PQsendQuery, "PQsendQuery");
    prendi(f.PQsendQueryPrepared, "PQsendQueryPrepared");
    prendi(f.PQsetSingleRowMode, "PQsetSingleRowMode");
    prendi(f.PQtransactionStatus, "PQtransactionStatus");
    prendi(f.PQunescapeBytea, "PQunescapeBytea");
    // Taken before the optional lookups: prendi clears ok for any missing symbol, and an older
    // library would otherwise be refused whole.
    const bool essenziali = ok;
    prendi(f.PQenterPipelineMode, "PQenterPipelineMode");
    prendi(f.PQexitPipelineMode, "PQexitPipelineMode");
    prendi(f.PQpipelineSync, "PQpipelineSync");
    // A group found only in part counts as missing, so a non-null PQenterPipelineMode means all
    // three are there.
    if (!f.PQenterPipelineMode || !f.PQexitPipelineMode || !f.PQpipelineSync)
        f.PQenterPipelineMode = nullptr;
    prendi(f.PQconninfo, "PQconninfo");
    prendi(f.PQconninfoFree, "PQconninfoFree");
    prendi(f.PQconnectdbParams, "PQconnectdbParams");
    prendi(f.PQfinish, "PQfinish");
    prendi(f.PQstatus, "PQstatus");
    prendi(f.PQserverVersion, "PQserverVersion");
    if (!f.PQconninfo || !f.PQconninfoFree || !f.PQconnectdbParams || !f.PQfinish || !f.PQstatus || !f.PQserverVersion)
        f.PQconnectdbParams = nullptr;
    return essenziali;
}

} // namespace

const Funzioni *funzioni()
{
    static Funzioni f{};
    static const bool caricate = carica(f);
    return caricate ? &f : nullptr;
}

} // namespace Pq
