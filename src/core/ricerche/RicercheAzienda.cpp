/*
 * Reads the company's own settings from the first row of its two tables. Single values go through
 * the small helpers in the unnamed namespace, which ask for one column and turn a missing row into
 * an empty or false result. The functions that fill a structure or several references read their
 * columns in one query and then pick them by position, so the column list and the indexes must
 * change together. Nothing is cached: two calls mean two reads, and a caller needing many values
 * does better with GetDatiAzienda.
 */
#include "core/ricerche/RicercheAzienda.h"

#include "core/ricerche/Lettori.h"

#include <cmath>

namespace {

// These table names are built during static initialisation, so the functions here must not be
// called from the initialiser of a global object in another source file, where the order is not
// fixed.
const QString Azienda = QStringLiteral("Tabella Azienda");
const QString Coge = QStringLiteral("Tabella Azienda Coge");

// Asks for a single column, which is why the helpers below read index 0. An empty optional stands
// for no row and must be tested before use.
std::optional<RigaLetta> riga(DatabaseAzienda &db, const QString &colonna)
{
    return RicercaChiave::primoRecord(db, Azienda, {colonna});
}
// Returns the text as the row gives it; callers that need it without outer spaces trim it
// themselves.
QString t(DatabaseAzienda &db, const QString &colonna)
{
    const auto r = riga(db, colonna);
    return r ? r->T(0) : QString();
}
QString vt(DatabaseAzienda &db, const QString &colonna)
{
    const auto r = riga(db, colonna);
    return r ? r->VT(0) : QString();
}
// Both the default handed to V and the missing-row result are a QVariant holding an empty QString,
// not an invalid QVariant, so isValid() does not reveal a missing row.
QVariant v(DatabaseAzienda &db, const QString &colonna)
{
    const auto r = riga(db, colonna);
    return r ? r->V(0, QString()) : QVariant(QString());
}
// Any nonzero number counts as true, so 1 and -1 both work as a set flag. The && stops before r is
// dereferenced when there is no row.
bool f(DatabaseAzienda &db, const QString &colonna)
{
    const auto r = riga(db, colonna);
    return r && r->N(0) != 0;
}

} // namespace

QString GetRagioneSocialeAzienda(DatabaseAzienda &db)
{
    return t(db, QStringLiteral("Ragione Sociale")).trimmed();
}
QString GetPartitaIvaAzienda(DatabaseAzienda &db)
{
    return t(db, QStringLiteral("Partita Iva")).trimmed();
}
QString GetCodiceFiscaleAzienda(DatabaseAzienda &db)
{
    return vt(db, QStringLiteral("Codice Fiscale"));
}
QString GetNazioneAzienda(DatabaseAzienda &db)
{
    return vt(db, QStringLiteral("Codice Nazione"));
}
// Reads the same column as GetNazioneAzienda, but through T instead of VT; do not merge the two
// without checking how those readers treat the stored value.
QString GetCodiceNazioneAziendaTesto(DatabaseAzienda &db)
{
    return t(db, QStringLiteral("Codice Nazione"));
}
QString GetTelefonoAzienda(DatabaseAzienda &db)
{
    return vt(db, QStringLiteral("Telefono"));
}
QString GetEmailAzienda(DatabaseAzienda &db)
{
    return vt(db, QStringLiteral("E-mail"));
}
QVariant GetContropartitaRicavoAzienda(DatabaseAzienda &db)
{
    return v(db, QStringLiteral("Contropartita ricavo"));
}
QVariant GetContropartitaCostoAzienda(DatabaseAzienda &db)
{
    return v(db, QStringLiteral("Contropartita costo"));
}
QVariant GetCodiceIvaStandard(DatabaseAzienda &db)
{
    return v(db, QStringLiteral("Codice Iva Standard"));
}
QVariant GetCodiceIvaSpeseIncasso(DatabaseAzienda &db)
{
    return v(db, QStringLiteral("Codice Iva Spese Incasso"));
}
QVariant GetCodiceIvaArt15(DatabaseAzienda &db)
{
    return v(db, QStringLiteral("Codice Iva Art 15"));
}
QString GetPagamentoContantiAzienda(DatabaseAzienda &db)
{
    return t(db, QStringLiteral("Codice pagamento contanti"));
}
QString GetCausaleCaricoProduzione(DatabaseAzienda &db)
{
    return vt(db, QStringLiteral("Codice causale carico produzione"));
}
QString GetCausaleScaricoProduzione(DatabaseAzienda &db)
{
    return vt(db, QStringLiteral("Codice causale scarico produzione"));
}
bool IsValorizzaSommaComponenti(DatabaseAzienda &db)
{
    return f(db, QStringLiteral("ValorizzaSommaComp"));
}
bool IsAutorizzazioneBolli(DatabaseAzienda &db)
{
    return f(db, QStringLiteral("Autorizzazione bolli"));
}

// Positions 0 to 11 are texts, 12 is the number and 13 to 14 are texts read through VT. Inserting
// a column in the middle shifts every index after it.
bool GetDatiAzienda(DatabaseAzienda &db, DatiAzienda &d)
{
    const auto r = RicercaChiave::primoRecord(db,
                                              Azienda,
                                              {QStringLiteral("Ragione Sociale"),
                                               QStringLiteral("Partita Iva"),
                                               QStringLiteral("Indirizzo"),
                                               QStringLiteral("Citta"),
                                               QStringLiteral("Provincia"),
                                               QStringLiteral("Cap"),
                                               QStringLiteral("Codice Nazione"),
                                               QStringLiteral("Iscrizione Tribunale"),
                                               QStringLiteral("Iscrizione CCIAA riforma"),
                                               QStringLiteral("Codice Fiscale"),
                                               QStringLiteral("Telefono"),
                                               QStringLiteral("Fax"),
                                               QStringLiteral("Capitale Sociale"),
                                               QStringLiteral("E-mail"),
                                               QStringLiteral("Sito Web")});
    // Reset before the row is tested, so that on false the caller gets an empty structure and not
    // values left from an earlier call.
    d = DatiAzienda();
    if (!r)
        return false;
    // The pointers follow the order of the first twelve columns: testi[6] is codiceNazione because
    // column 6 is "Codice Nazione". All are QString, so a swapped pair would still compile and put
    // values in the wrong fields.
    QString *testi[] = {&d.ragioneSociale,
                        &d.partitaIva,
                        &d.indirizzo,
                        &d.citta,
                        &d.provincia,
                        &d.cap,
                        &d.codiceNazione,
                        &d.iscrizioneTribunale,
                        &d.iscrizioneCCIAA,
                        &d.codiceFiscale,
                        &d.telefono,
                        &d.fax};
    // The bound must equal the number of pointers above and stop before column 12, which is read
    // as a number.
    for (int i = 0; i < 12; ++i)
        *testi[i] = r->T(i).trimmed();
    d.capitaleSociale = r->N(12);
    d.email = r->VT(13);
    d.sitoWeb = r->VT(14);
    return true;
}

// Writes all three references in both cases: without a row they become 0 and empty texts, and the
// return value is false.
bool GetDatiFEAzienda(DatabaseAzienda &db, int &tipoSoggetto, QString &codiceUnivoco, QString &pec)
{
    const auto r = RicercaChiave::primoRecord(db,
                                              Azienda,
                                              {QStringLiteral("IndTipoSoggettoFE"),
                                               QStringLiteral("CodiceUnivocoFE"),
                                               QStringLiteral("PEC")});
    // The sign is dropped and the cast cuts off decimals, so a stored -1 gives 1 and a stored 2
    // gives 2.
    tipoSoggetto = r ? int(std::fabs(r->N(0))) : 0;
    codiceUnivoco = r ? r->VT(1) : QString();
    pec = r ? r->VT(2) : QString();
    return r.has_value();
}

// The optional is passed on untested, so LeggiPersonaFisica also handles the missing row and
// decides the return value; the "1" passed to it is the default for the sex. Keep the column order
// in step with that function.
bool GetDatiPersonaFisicaAzienda(DatabaseAzienda &db, DatiPersonaFisica &d)
{
    const auto r = RicercaChiave::primoRecord(db,
                                              Coge,
                                              {QStringLiteral("IndPersonaFisica"),
                                               QStringLiteral("Nome"),
                                               QStringLiteral("Cognome"),
                                               QStringLiteral("DataDiNascita"),
                                               QStringLiteral("Sesso"),
                                               QStringLiteral("LuogoDiNascita"),
                                               QStringLiteral("ProvinciaDiNascita")});
    return LeggiPersonaFisica(r, QStringLiteral("1"), d);
}

bool GetDatiREAAzienda(DatabaseAzienda &db, DatiREA &d)
{
    const auto r = RicercaChiave::primoRecord(db,
                                              Coge,
                                              {QStringLiteral("ObbligoIscrizioneREA"),
                                               QStringLiteral("ProvinciaREA"),
                                               QStringLiteral("NumeroIscrizioneREA"),
                                               QStringLiteral("SocioUnico"),
                                               QStringLiteral("RegimeFiscaleFattPA"),
                                               QStringLiteral("StatoSocieta"),
                                               QStringLiteral("NaturaGiuridica"),
                                               QStringLiteral("SituazioneSocieta")});
    // Cleared before the row test, as in GetDatiAzienda, so a false return leaves the defaults of
    // DatiREA.
    d = DatiREA();
    if (!r)
        return false;
    d.obbligoIscrizione = r->N(0) != 0;
    d.provincia = r->VT(1);
    d.numero = r->VT(2);
    // This column is read as text and then converted, unlike column 0, which is read directly as a
    // number. The default "0" converts to zero and so gives false; a text such as "1" gives true.
    d.socioUnico = RigaLetta::numeroDaTesto(r->T(3, QStringLiteral("0"))) != 0;
    d.regimeFiscale = r->VT(4);
    d.statoSocieta = r->VT(5);
    d.naturaGiuridica = r->VT(6);
    d.situazioneSocieta = r->VT(7);
    return true;
}
