/*
 * Answers questions about warehouse reasons and VAT codes by reading the matching row of one of
 * two tables. Reason lookups go straight to the table, or through causaleConAvviso when an unknown
 * code has to be told to the user. VAT lookups first format the code and then reduce it to the key
 * of the row really sought, in that order, because the key rule looks at the first formatted
 * digit. testoIva and flagIva read through colonnaIva, which shares results during an open
 * MemoriaLetture batch, while the other VAT reads go to the database directly. AliquoteIva keeps
 * its own memory of rates on top of GetAliquotaIva.
 */
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/db/MemoriaLetture.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ricerche/Lettori.h"

#include <cmath>

namespace {

const QString Causali = QStringLiteral("Causali di Magazzino");
const QString Iva = QStringLiteral("Codici Iva");

// An empty code returns at once; a code not in the table is told to the
// user, titled with the function's name.
QString causaleConAvviso(
    DatabaseAzienda &db, const QString &codice, const QString &colonna, const char *funzione, bool *trovata = nullptr)
{
    // Cleared before the early returns, so an empty code, a failed read and an unknown code all
    // leave it false.
    if (trovata)
        *trovata = false;
    // The test is on the code as passed: a code made only of blanks is not empty here, goes on to
    // the lookup and can raise the warning.
    if (codice.isEmpty())
        return {};
    const auto r = RicercaChiave::leggi(db, Causali, RicercaChiave::codice(codice), {colonna});
    if (!r) {
        // A failed read gives no row either. Checking the error first keeps a database failure
        // from being told to the user as an unknown code; the error stays in ultimoErrore() for
        // the caller.
        if (db.ultimoErrore().presente())
            return {};
        avvisi().cursoreAttesa(false);
        avvisi().beep();
        mostraAvviso(QStringLiteral("Codice causale di magazzino non in archivio."),
                     QStringLiteral("Funzione %1()").arg(QLatin1String(funzione)));
        return {};
    }
    if (trovata)
        *trovata = true;
    return r->T(0);
}

// The derived key of a VAT code, or empty when the code is outside the rule.
QString chiave(const QString &formattato)
{
    if (formattato.isEmpty())
        return {};
    // Formatted text with another first character has no key: "100" and "-005" stop here, and so
    // does a word such as "ABC".
    const QChar c = formattato.at(0);
    if (c != QLatin1Char('0') && c != QLatin1Char('8') && c != QLatin1Char('9'))
        return {};
    // The series digit is dropped and the rest is padded again: "822" gives "22", then "022".
    // Applying the rule to a key gives the same key ("022" to "22" to "022"), so a code that is
    // already formatted or reduced can be passed without harm.
    return FormattaCodiceIva(formattato.mid(1)).trimmed();
}

// No row can mean three things: the code is outside the key rule and no query was run, the table
// lacks the key, or the read failed.
std::optional<RigaLetta> rigaIva(DatabaseAzienda &db, const QString &codice, const QStringList &colonne)
{
    const QString c = ChiaveCodiceIva(codice);
    if (c.isEmpty())
        return std::nullopt;
    return RicercaChiave::leggi(db, Iva, {c}, colonne);
}

// One column of a formatted code's row, read once per batch while a MemoriaLetture is open on
// the database.
std::optional<RigaLetta> colonnaIva(DatabaseAzienda &db, const QString &formattato, const QString &colonna)
{
    // The column is part of the memory key, so two columns of one code do not answer for each
    // other. The code in it is the formatted one, not the reduced one: "022" and "822" are
    // remembered apart although they read the same row.
    return MemoriaLetture::unaVolta(db,
                                    MemoriaLetture::Ambito::Tutte,
                                    QStringLiteral("Iva\x01") + formattato + QLatin1Char('\x01') + colonna,
                                    [&] { return rigaIva(db, formattato, {colonna}); });
}

// The three fallbacks are separate cases: vuoto for a blank code, nullo for a row whose column is
// Null, mancante for a code with no row or outside the key rule. A blank code is left as the
// caller wrote it; another one is rewritten in its formatted form even when no row is found.
QString testoIva(DatabaseAzienda &db,
                 QString &codice,
                 const QString &colonna,
                 const QString &nullo,
                 const QString &vuoto,
                 const QString &mancante)
{
    if (codice.trimmed().isEmpty())
        return vuoto;
    codice = FormattaCodiceIva(codice);
    const auto r = colonnaIva(db, codice, colonna);
    return r ? r->T(0, nullo) : mancante;
}

// Only a single "0" counts as zero: "00" and "000" get past this test and are looked up as "000".
bool vuotoOZero(const QString &codice)
{
    const QString t = codice.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

bool flagIva(DatabaseAzienda &db, const QString &codice, const QString &colonna)
{
    if (vuotoOZero(codice))
        return false;
    const auto r = colonnaIva(db, FormattaCodiceIva(codice), colonna);
    // The flag is compared as text, so only exactly "1" is set. A Null column is replaced by "0",
    // and a missing row is false too.
    return r && r->T(0, QStringLiteral("0")) == QLatin1String("1");
}

} // namespace

bool EsisteCausaleMagazzino(DatabaseAzienda &db, const QString &c)
{
    return RicercaChiave::esiste(db, Causali, RicercaChiave::codice(c));
}
QString GetDescrizioneCausale(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Causali, RicercaChiave::codice(c), QStringLiteral("Descrizione Causale"));
}
QString GetSerieProposta(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Causali, RicercaChiave::codice(c), QStringLiteral("Serie Proposta"));
}
QString GetNomeStampaParametricaCausale(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Causali, RicercaChiave::codice(c), QStringLiteral("Nome stampa parametrica"));
}
QString GetFunzionamentoCausale(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Causali, RicercaChiave::codice(c), QStringLiteral("Funzionamento"));
}
QString GetCausaleContabilePropostaCausale(DatabaseAzienda &db, const QString &c)
{
    return Lettore::T(db, Causali, RicercaChiave::codice(c), QStringLiteral("Causale Contabile Proposta"));
}

// Null and missing both fall back to "0", so the result is 0 in either case; the cast drops any
// decimals.
int GetTipoFatturaCausale(DatabaseAzienda &db, const QString &c)
{
    return int(RigaLetta::numeroDaTesto(Lettore::T(db,
                                                   Causali,
                                                   RicercaChiave::codice(c),
                                                   QStringLiteral("Tipo fattura"),
                                                   QStringLiteral("0"),
                                                   QStringLiteral("0"))));
}

bool IsCausaleDDT(DatabaseAzienda &db, const QString &c)
{
    const double t = RigaLetta::numeroDaTesto(Lettore::T(db,
                                                         Causali,
                                                         RicercaChiave::codice(c),
                                                         QStringLiteral("Tipo ddt"),
                                                         QStringLiteral("0"),
                                                         QStringLiteral("0")));
    return t == 1 || t == 2;
}

// The last argument becomes the title of the warning, so it has to follow the function if that is
// renamed.
QString GetControparte(DatabaseAzienda &db, const QString &c)
{
    return causaleConAvviso(db, c, QStringLiteral("controparte"), "GetControparte");
}
QString GetDepositoCausale(DatabaseAzienda &db, const QString &c)
{
    return causaleConAvviso(db, c, QStringLiteral("Deposito"), "GetDepositoCausale");
}
QString GetDepositoControparteCausale(DatabaseAzienda &db, const QString &c)
{
    return causaleConAvviso(db, c, QStringLiteral("Deposito Controparte"), "GetDepositoControparteCausale");
}
QString GetCausaleCollegataCausale(DatabaseAzienda &db, const QString &c)
{
    return causaleConAvviso(db, c, QStringLiteral("Causale Collegata"), "GetCausaleCollegataCausale");
}

bool MustGenerateMovimentoCollegato(DatabaseAzienda &db, const QString &c)
{
    bool trovata = false;
    const QString t = causaleConAvviso(db,
                                       c,
                                       QStringLiteral("Movimento Collegato"),
                                       "MustGenerateMovimentoCollegato",
                                       &trovata);
    // The found flag is tested first, so the text of an empty or unknown reason is not converted
    // at all.
    return trovata && RigaLetta::numeroDaTesto(t) != 0;
}

// Whole numbers are padded to at least three digits with the sign outside the padding: "22" gives
// "022", "-5" gives "-005", and "1234" stays as it is.
QString FormattaCodiceIva(const QString &codice)
{
    const QString t = codice.trimmed();
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (ok)
        return (n < 0 ? QStringLiteral("-") : QString()) + QString::number(qAbs(n)).rightJustified(3, QLatin1Char('0'));
    QString decimale = t;
    decimale.replace(QLatin1Char(','), QLatin1Char('.'));
    const double d = decimale.toDouble(&ok);
    // A decimal form, with comma or point, is rounded and sent through the function again as a
    // whole number: "22,00" becomes 22, then "022". Infinite, not-a-number and very large values
    // are not rounded.
    if (ok && std::isfinite(d) && qAbs(d) < 1e15)
        return FormattaCodiceIva(QString::number(ArrotondaIntero(d)));
    // Text that is not a number comes back exactly as passed, with its outer blanks still there.
    return codice;
}

QString ChiaveCodiceIva(const QString &codice)
{
    return chiave(FormattaCodiceIva(codice));
}

bool EsisteCodiceIva(DatabaseAzienda &db, QString &codice)
{
    codice = FormattaCodiceIva(codice);
    // No columns are asked for, since only the presence of the row matters.
    return rigaIva(db, codice, {}).has_value();
}

QString GetAliquotaIva(DatabaseAzienda &db, QString &c)
{
    return testoIva(db, c, QStringLiteral("Aliquota"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
}
QString GetPercentualeIndetraibilitaIva(DatabaseAzienda &db, QString &c)
{
    return testoIva(db,
                    c,
                    QStringLiteral("Percentuale indetraibilità"),
                    QStringLiteral("0"),
                    QStringLiteral("0"),
                    QStringLiteral("0"));
}
QString GetDescrizioneIva(DatabaseAzienda &db, QString &c)
{
    // A Null description reads "0", while a blank code or a missing row gives empty text.
    return testoIva(db, c, QStringLiteral("Descrizione Iva"), QStringLiteral("0"), {}, {});
}
QString GetNotaDocumentiIva(DatabaseAzienda &db, QString &c)
{
    return testoIva(db, c, QStringLiteral("Nota su documenti"), {}, {}, {});
}
QString GetCodiceEDIIva(DatabaseAzienda &db, QString &c)
{
    return testoIva(db, c, QStringLiteral("Codice EDI"), {}, {}, {});
}

QString GetDescrizioneIvaEstesa(DatabaseAzienda &db, QString &codice)
{
    if (codice.trimmed().isEmpty())
        return {};
    codice = FormattaCodiceIva(codice);
    // Both descriptions come from one read, so falling back to the short one needs no second
    // query.
    const auto r = rigaIva(db, codice, {QStringLiteral("Descrizione Iva Estesa"), QStringLiteral("Descrizione Iva")});
    if (!r)
        return {};
    return r->T(0).isEmpty() ? r->T(1) : r->T(0);
}

QString GetNaturaIvaPA(DatabaseAzienda &db, const QString &codice)
{
    if (vuotoOZero(codice))
        return {};
    const auto r = rigaIva(db, FormattaCodiceIva(codice), {QStringLiteral("Natura operazione fattura PA")});
    // A code outside the key rule also lands on "0", because rigaIva gives no row for it.
    return r ? r->T(0, QStringLiteral("0")) : QStringLiteral("0");
}

bool IsSplitPaymentIva(DatabaseAzienda &db, const QString &c)
{
    return flagIva(db, c, QStringLiteral("Flag Split Payment fattura PA"));
}
bool IsFattureEsentiIva(DatabaseAzienda &db, const QString &c)
{
    return flagIva(db, c, QStringLiteral("Flag Fatture Esenti"));
}

bool IsIvaArticolo8(DatabaseAzienda &db, QString &codice)
{
    if (vuotoOZero(codice))
        return false;
    // The caller's code is rewritten before the key is tested, so it comes back formatted even
    // when the answer is false. A blank or "0" code has already returned unchanged.
    codice = FormattaCodiceIva(codice);
    const QString c = chiave(codice);
    if (c.isEmpty())
        return false;
    // The flag is part of the condition, so finding a row is itself the answer. The key is bound,
    // not the formatted code: "822" is sought as "022".
    return RicercaChiave::interroga(db,
                                    QStringLiteral("SELECT \"Flag Articolo 8\" FROM \"Codici Iva\" WHERE \"Flag "
                                                   "Articolo 8\" = 1 AND \"Codice Iva\" = ?"),
                                    {c},
                                    Iva)
        .has_value();
}

bool GetDatiEsenzioneIva(DatabaseAzienda &db,
                         const QString &codice,
                         QString &descrizione,
                         QString &articolo8,
                         QString &fattureEsenti,
                         QString &altreEsenzioni)
{
    if (ChiaveCodiceIva(codice).isEmpty())
        return false;
    const auto r = rigaIva(db,
                           FormattaCodiceIva(codice),
                           {QStringLiteral("Descrizione Iva"),
                            QStringLiteral("Flag Articolo 8"),
                            QStringLiteral("Flag Fatture Esenti"),
                            QStringLiteral("Flag Altre Esenzioni")});
    const QString zero = QStringLiteral("0");
    // From here the outs are written even without a row, as an empty description and "0" flags. A
    // false result therefore leaves them either untouched or reset, depending on whether the code
    // had a key.
    descrizione = r ? r->T(0) : QString();
    articolo8 = r ? r->T(1, zero) : zero;
    fattureEsenti = r ? r->T(2, zero) : zero;
    altreEsenzioni = r ? r->T(3, zero) : zero;
    return r.has_value();
}

double AliquoteIva::operator()(const QString &codice)
{
    if (codice.trimmed().isEmpty())
        return 0;
    const auto i = m_lette.constFind(codice);
    if (i != m_lette.constEnd())
        return *i;
    // GetAliquotaIva rewrites its argument, so it works on a copy and the rate is stored under the
    // code as the caller wrote it. "22" and "022" thus take one entry each.
    QString c = codice;
    const double a = TestoInNumero(GetAliquotaIva(m_db, c)).value_or(0);
    // Zeros are stored as well, so a code without a rate is not looked up again by this object.
    m_lette.insert(codice, a);
    return a;
}
