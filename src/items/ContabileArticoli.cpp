/*
 * Shows and corrects the running totals of an item for one deposit and lot. The base class passes
 * around the item code alone, so the other two key parts live in m_deposito and m_lotto: they must
 * be set before a row is loaded, deleted or corrected, and moving to another row changes them.
 * carica() remembers the row it read in m_letta, and salvaCorrezione() hands it over so that
 * totals moved in the meantime are noticed. The statistics are computed from the totals alone,
 * without the database.
 */
#include "items/ContabileArticoli.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/RecordCondivisi.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "rules/LottiMagazzino.h"

namespace {

// The key values given with these names follow the same order: deposit, item, lot.
const QStringList chiavi = {QStringLiteral("Deposito"), QStringLiteral("Codice Articolo"), QStringLiteral("Lotto")};

// Totals in the order of TotaliMagazzino::colonne().
enum Totale {
    // These are indexes passed to TotaliMagazzino::valore(), so an entry moved or inserted here
    // would make the statistics read another column.
    GiacenzaIniziale,
    ValoreGiacenzaIniziale,
    Carichi,
    AltriCarichi,
    ValoreCarichi,
    Scarichi,
    AltriScarichi,
    ValoreScarichi,
    Impegnato,
    ValoreImpegnato,
    Ordinato,
    ValoreOrdinato,
};

// A divisor of zero or less gives 0, so an item without movements shows 0 for its averages:
// dividi(10, 4) is 2.5, dividi(10, 0) and dividi(10, -4) are 0.
double dividi(double a, double b)
{
    return b > 0 ? a / b : 0;
}

} // namespace

ContabileArticoli::ContabileArticoli(DatabaseAzienda &db)
    : AnagraficaBase(db, QStringLiteral("Contabile Articoli"), QStringLiteral("Codice Articolo"))
{}

QString ContabileArticoli::formattaDeposito(const QString &testo)
{
    const QString t = testo.trimmed();
    // A blank deposit is a key of its own, so it stays blank instead of being turned into a
    // six-digit code.
    return t.isEmpty() ? QString() : FormattaCodice6Cifre(t);
}

void ContabileArticoli::impostaDepositoLotto(const QString &deposito, const QString &lotto)
{
    // Blank keys are empty texts, never Null: the key columns hold ''.
    m_deposito = deposito.trimmed() + QStringLiteral("");
    m_lotto = lotto.trimmed() + QStringLiteral("");
    // Makes sure of it whatever the concatenation returned: a null text can reach the database as
    // NULL, and an equality test with NULL matches no row.
    if (m_deposito.isNull())
        m_deposito = QStringLiteral("");
    if (m_lotto.isNull())
        m_lotto = QStringLiteral("");
}

std::optional<QVariantMap> ContabileArticoli::carica(const QString &articolo, std::optional<qint32> tokenFinestra)
{
    const QString k = articolo.trimmed().toUpper();
    std::optional<TransazioneAzienda> tr;
    // Only a load for a window stamps the row. The stamp comes first and the reading second, in
    // one transaction, so the totals shown are those the stamp stands for.
    if (tokenFinestra) {
        tr.emplace(db());
        if (!tr->valida()
            || !MarcaRecord(db(), ChiaveRecord{tabella(), chiavi, {m_deposito, k, m_lotto}}, *tokenFinestra))
            return std::nullopt;
    }
    bool errore = false;
    m_letta = LeggiRigaProgressivi(db(), m_deposito, k, m_lotto, &errore);
    // A failed read or commit also forgets the row, so a later correction is not compared with
    // totals the caller never received.
    if (errore || (tr && !tr->commit())) {
        m_letta.reset();
        return std::nullopt;
    }
    if (!m_letta)
        return std::nullopt;
    // A total that is null in the table stays a null value in the map, distinct from 0. The two
    // dates follow the totals in colonne(), hence the indexes NumeroTotali and NumeroTotali + 1.
    QVariantMap m{{QStringLiteral("Descrizione Articolo"), m_letta->descrizione}};
    const QStringList &colonne = TotaliMagazzino::colonne();
    for (int i = 0; i < TotaliMagazzino::NumeroTotali; ++i)
        m.insert(colonne.at(i), m_letta->totali.totali[i] ? QVariant(*m_letta->totali.totali[i]) : QVariant());
    m.insert(colonne.at(TotaliMagazzino::NumeroTotali), m_letta->totali.dataUltimoAcquisto);
    m.insert(colonne.at(TotaliMagazzino::NumeroTotali + 1), m_letta->totali.dataUltimaVendita);
    return m;
}

bool ContabileArticoli::esiste(const QString &articolo)
{
    return LeggiRigaProgressivi(db(), m_deposito, articolo.trimmed().toUpper(), m_lotto).has_value();
}

bool ContabileArticoli::elimina(const QString &articolo)
{
    TransazioneAzienda tr(db());
    // The commit runs only if the delete succeeded.
    return db().esegui(QStringLiteral(
                           "DELETE FROM \"Contabile Articoli\" WHERE \"Deposito\" = ? AND \"Codice Articolo\" = ? "
                           "AND \"Lotto\" = ?"),
                       {m_deposito, articolo.trimmed().toUpper(), m_lotto})
           && tr.commit();
}

// Shared by the four moves, which supply the condition and the order. The deposit and lot of the
// row found become the current ones, so the item code returned is enough for carica() to read that
// row. When nothing is found the position stays where it was.
std::optional<QString> ContabileArticoli::vai(const QString &sql, const QVariantList &valori)
{
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Deposito\", \"Codice Articolo\", \"Lotto\" FROM \"Contabile Articoli\" ")
                      + sql,
                  valori)
        || !q.next())
        return std::nullopt;
    impostaDepositoLotto(q.valore(0).toString(), q.valore(2).toString());
    return q.valore(1).toString();
}

// The key order is deposit, item, lot.
std::optional<QString> ContabileArticoli::precedente(const QString &articolo)
{
    // The three columns are compared from left to right: the item counts only within the same
    // deposit, the lot only within the same item. From deposit 1, item B, the row of deposit 1,
    // item A comes before, whatever its lot, and deposit 2, item A comes after. All three must be
    // sorted descending, or LIMIT 1 would not give the nearest row.
    return vai(QStringLiteral(
                   "WHERE (\"Deposito\", \"Codice Articolo\", \"Lotto\") < (?, ?, ?) ORDER BY \"Deposito\" DESC, "
                   "\"Codice Articolo\" DESC, \"Lotto\" DESC LIMIT 1"),
               {m_deposito, articolo.trimmed(), m_lotto});
}

std::optional<QString> ContabileArticoli::successivo(const QString &articolo)
{
    // The strict comparison leaves out the current row, so repeated calls advance; past the last
    // row the result is nullopt.
    return vai(QStringLiteral("WHERE (\"Deposito\", \"Codice Articolo\", \"Lotto\") > (?, ?, ?) ORDER BY \"Deposito\", "
                              "\"Codice Articolo\", \"Lotto\" LIMIT 1"),
               {m_deposito, articolo.trimmed(), m_lotto});
}

std::optional<QString> ContabileArticoli::primo()
{
    return vai(QStringLiteral("ORDER BY \"Deposito\", \"Codice Articolo\", \"Lotto\" LIMIT 1"), {});
}

std::optional<QString> ContabileArticoli::ultimo()
{
    return vai(QStringLiteral("ORDER BY \"Deposito\" DESC, \"Codice Articolo\" DESC, \"Lotto\" DESC LIMIT 1"), {});
}

std::optional<ContabileArticoli::Riordino> ContabileArticoli::riordino(const QString &articolo)
{
    Query q(db());
    if (!q.esegui(QStringLiteral("SELECT \"Scorta Minima\", \"Scorta Massima\", \"Lotto Riordino\" FROM \"Anagrafica "
                                 "Articoli\" WHERE \"Codice Articolo\" = ?"),
                  {articolo.trimmed()})
        || !q.next())
        return std::nullopt;
    // The values fill Riordino by position, so the columns of the SELECT must keep the order of
    // its members.
    return Riordino{NumNullToZero(q.valore(0)), NumNullToZero(q.valore(1)), NumNullToZero(q.valore(2))};
}

AnagraficaBase::Esito ContabileArticoli::salvaCorrezione(const QString &articolo,
                                                         const RigaProgressivi &riga,
                                                         const Riordino &riordino,
                                                         qint32 tokenFinestra)
{
    const QString k = articolo.trimmed().toUpper();
    const ChiaveRecord record{tabella(), chiavi, {m_deposito, k, m_lotto}};
    // The stamp is read, and the user asked, before the transaction is opened, so none is held
    // here while the question waits for an answer.
    const auto letta = LeggiMarca(db(), record);
    if (!letta) {
        erroreNonGestito(db().ultimoErrore(), titoloErrori);
        return Esito::Errore;
    }
    // Another window's stamp: the user chooses; the totals moved by movements since they were
    // read: refused below, whatever the stamp says.
    if (letta->esiste && RecordVariatoDaAltri(*letta, tokenFinestra) && ChiediSeNonSovrascrivere())
        return Esito::Rinunciato;
    TransazioneAzienda tr(db());
    const EsitoCorrezione e = CorreggiProgressivi(db(), m_deposito, k, m_lotto, m_letta, riga, tokenFinestra);
    // The remembered row is left as it is, so saving again without a reload compares with the same
    // old totals.
    if (e == EsitoCorrezione::Variata) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Il record è stato variato da un altro utente/istanza.\nRicaricare i dati prima di "
                                    "correggerli."),
                     titoloErrori);
        return Esito::Rinunciato;
    }
    // The reorder data belong to the item, not to the deposit and lot: correcting one row changes
    // them for all the item's rows. They share the transaction with the totals, and the commit is
    // reached only when both writes succeeded.
    if (e == EsitoCorrezione::Errore
        || !db().esegui(QStringLiteral(
                            "UPDATE \"Anagrafica Articoli\" SET \"Lotto Riordino\" = ?, \"Scorta Minima\" = ?, "
                            "\"Scorta Massima\" = ? WHERE \"Codice Articolo\" = ?"),
                        {riordino.lottoRiordino, riordino.scortaMinima, riordino.scortaMassima, k})
        || !tr.commit()) {
        erroreNonGestito(db().ultimoErrore(), titoloErrori);
        return Esito::Errore;
    }
    // The saved values become the reference for the next correction; otherwise this window's own
    // change would look like someone else's.
    m_letta = riga;
    return Esito::Salvato;
}

ContabileArticoli::Statistiche ContabileArticoli::calcoli_articolo(const TotaliMagazzino &t)
{
    Statistiche s;
    // With an opening stock of 10, loads 5, other loads 1, unloads 4 and other unloads 2, the
    // stock is 10. With 3 committed and 6 on order, 13 are available.
    s.esistenza = t.valore(GiacenzaIniziale) + t.valore(Carichi) + t.valore(AltriCarichi) - t.valore(Scarichi)
                  - t.valore(AltriScarichi);
    s.disponibilita = s.esistenza - t.valore(Impegnato) + t.valore(Ordinato);
    // Other unloads do not enter the sale average: a value of 60 over 4 unloaded gives 15.
    s.prezzoMedioVendita = dividi(t.valore(ValoreScarichi), t.valore(Scarichi));
    // Other loads count as pieces, while only the opening and load values are summed: 100 plus 60
    // over 5 + 1 + 10 pieces gives 10.
    s.prezzoMedioCarico = dividi(t.valore(ValoreGiacenzaIniziale) + t.valore(ValoreCarichi),
                                 t.valore(Carichi) + t.valore(AltriCarichi) + t.valore(GiacenzaIniziale));
    s.ricaricoMedio = s.prezzoMedioVendita - s.prezzoMedioCarico;
    // The same difference is set against cost for the markup and against price for the margin: 5
    // on a cost of 10 is 50 per cent, on a price of 15 about 33.3.
    s.percRicarico = dividi(100 * s.ricaricoMedio, s.prezzoMedioCarico);
    s.percMargine = dividi(100 * s.ricaricoMedio, s.prezzoMedioVendita);
    s.valoreMedioOrdinato = dividi(t.valore(ValoreOrdinato), t.valore(Ordinato));
    s.valoreMedioImpegnato = dividi(t.valore(ValoreImpegnato), t.valore(Impegnato));
    s.valorePrezzoMedio = s.prezzoMedioCarico * s.esistenza;
    return s;
}

// The caller must pass a valid pointer for trovato. It tells a missing deposit, or a failed query,
// from one whose description is blank, since the text returned is empty in each case.
QString ContabileArticoli::descrizioneDeposito(const QString &deposito, bool *trovato)
{
    Query q(db());
    *trovato = q.esegui(QStringLiteral("SELECT \"descrizione\" FROM \"Depositi\" WHERE \"Deposito\" = ?"), {deposito})
               && q.next();
    return *trovato ? q.valore(0).toString().trimmed() : QString();
}

bool ContabileArticoli::lottoConosciuto(const QString &articolo, const QString &lotto)
{
    const QString a = articolo.trimmed().toUpper();
    const QString l = lotto.trimmed();
    // A lot also counts as known when a totals row carries it for this item in any deposit; the
    // current deposit plays no part.
    if (EsisteLotto(db(), a, l))
        return true;
    Query q(db());
    return q.esegui(QStringLiteral(
                        "SELECT 1 FROM \"Contabile Articoli\" WHERE \"Codice Articolo\" = ? AND \"Lotto\" = ? "
                        "LIMIT 1"),
                    {a, l})
           && q.next();
}

QDate ContabileArticoli::inizioAnnoFiscale()
{
    Query q(db());
    // An invalid date stands for a failed query or a company table without rows.
    if (!q.esegui(QStringLiteral("SELECT \"Inizio anno fiscale\" FROM \"Tabella Azienda\" LIMIT 1"), {}) || !q.next())
        return {};
    return TestoInData(q.valore(0));
}
