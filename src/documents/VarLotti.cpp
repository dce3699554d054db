/*
 * Replaces the fulfilled quantities of a supplier order or customer commitment with the ones set
 * by hand and records the change as warehouse movements. Localizza_Record loads the header and
 * rows and finds the movement number that AggiornaQtaEvasa later uses to reach the same rows.
 * AggiornaQtaEvasa calls scriviMovimento twice, for the reversal and for the new quantities, and
 * then overwrites the stored ones. That order matters because the reversal reads its quantities
 * from the table, while the new movement takes them from the list. The list is not checked on the
 * way, so the caller has to pass its quantities through quantitaAmmessa first.
 */
#include "documents/VarLotti.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ImportiControllati.h"
#include "core/RecordCondivisi.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/RigaMagazzino.h"
#include "rules/RigheDocumenti.h"
#include "rules/SerieDocumenti.h"

#include <QSqlRecord>

namespace {

const QString TitoloVarLotti = QStringLiteral("Variazione lotti di evasione");

// The values pair with the key columns by position, number first and series second, as in the key
// that Localizza_Record stamps.
ChiaveRecord chiaveTestata(const TestataVarLotti &t)
{
    return {VarLotti::tabellaTestate(t.tipo),
            {QStringLiteral("Numero"), QStringLiteral("Serie")},
            {double(t.numero), SerieDocumento(t.serie)}};
}

} // namespace

VarLotti::VarLotti(DatabaseAzienda &db, qint32 token)
    : m_db(db)
    , m_token(token)
{}

QString VarLotti::tabellaTestate(const QString &tipo)
{
    // Anything but "I" counts as a supplier order. Localizza_Record applies the same fallback to
    // t.tipo, so the type and the table agree.
    return tipo == QLatin1String("I") ? QStringLiteral("Impegni da Clienti") : QStringLiteral("Ordini a Fornitori");
}

bool VarLotti::Localizza_Record(
    const QString &tipo, qint64 numero, const QString &serie, TestataVarLotti &t, QList<RigaVarLotti> &righe)
{
    // Both results are reset before the first query, so a false return leaves no rows of an
    // earlier document. The header keeps the key that was searched for even when nothing is found.
    righe.clear();
    t = TestataVarLotti();
    t.tipo = tipo == QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("O");
    t.numero = numero;
    t.serie = ValoreSerie(serie);
    {
        // The block ends this query before the same header is stamped. The series is bound as the
        // second value, so the condition from CondizioneSerie has to bring one placeholder of its
        // own.
        Query h(m_db);
        if (!h.esegui(QStringLiteral("SELECT \"data\", \"Causale Magazzino\" FROM \"%1\" WHERE \"Numero\" = ? AND %2")
                          .arg(tabellaTestate(t.tipo), CondizioneSerie(QStringLiteral("\"Serie\""), t.serie)),
                      {numero, t.serie})
            || !h.next())
            return false;
        t.data = TestoInData(h.valore(0));
        t.causale = h.testo(QStringLiteral("Causale Magazzino"));
    }
    // The window's own stamp, kept as its own even when the header carries it already.
    if (m_token != 0
        && !MarcaRecord(m_db,
                        ChiaveRecord{tabellaTestate(t.tipo),
                                     {QStringLiteral("Numero"), QStringLiteral("Serie")},
                                     {double(numero), t.serie}},
                        m_token))
        return false;
    // The rows are found by document number, series and type because their movement number is
    // learned here. The loop below needs them sorted by row number to notice a gap.
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT \"Numero Movimento\", \"Numero Riga\", \"Codice Articolo\", \"Descrizione "
                                 "Articolo\", \"Unita Misura\", \"Quantità\", \"Quantità Evasa\" FROM \"Movimenti "
                                 "Magazzino\" WHERE \"Numero\" = ? AND %1 AND \"Tipo documento\" = ? ORDER BY "
                                 "\"Numero Riga\"")
                      .arg(CondizioneSerie(QStringLiteral("\"Serie\""), t.serie)),
                  {numero, t.serie, t.tipo}))
        return false;
    // With stored rows 0, 1 and 3 the list gets the first two. A document whose first row is 1
    // gives an empty list, and the result is still true.
    int attesa = 0;
    while (q.next()) {
        const int riga = int(q.intero(QStringLiteral("Numero Riga")));
        // Rows are read from 0 while they follow one another.
        if (riga != attesa++)
            break;
        // The last row accepted decides the movement number, and AggiornaQtaEvasa uses it for the
        // whole list, so the rows are expected to share one movement. With no rows it stays 0.
        t.movimento = qint32(q.intero(QStringLiteral("Numero Movimento")));
        RigaVarLotti r;
        r.articolo = q.testo(QStringLiteral("Codice Articolo"));
        r.descrizione = q.testo(QStringLiteral("Descrizione Articolo"));
        r.unitaMisura = q.testo(QStringLiteral("Unita Misura"));
        r.quantita = q.numero(QStringLiteral("Quantità"));
        r.evasaLetta = q.numero(QStringLiteral("Quantità Evasa"));
        // A row the user does not touch keeps the quantity it was read with. If 5 is still stored,
        // it enters both movements, 5 reversed and 5 entered again.
        r.evasa = r.evasaLetta;
        r.riga = riga;
        righe << r;
    }
    return true;
}

// Both limits are accepted: for 10 ordered, 0 and 10 pass while 10.5 and -1 are refused.
bool VarLotti::quantitaAmmessa(const RigaVarLotti &r, double evasa)
{
    if (evasa >= 0 && evasa <= r.quantita)
        return true;
    avvisi().beep();
    mostraAvviso(QStringLiteral("Non si puo' evadere una riga ordine/impegno per una quantità maggiore di quella "
                                "ordinata/impegnata (o minore di zero)."),
                 TitoloVarLotti);
    return false;
}

// Copies the order rows into one new movement of type 'M'. With storno the quantity comes from the
// table, so this pass has to run before the stored quantities are updated.
bool VarLotti::scriviMovimento(const TestataVarLotti &t,
                               const QList<RigaVarLotti> &righe,
                               const QString &causale,
                               bool storno)
{
    // Each call takes its own movement number, so the reversal and the new quantities become two
    // separate movements.
    const auto numero = GetNuovoNumeroMovimento(m_db);
    if (!numero)
        return false;
    const QString descrizione = GetDescrizioneCausale(m_db, causale);
    int contatore = 0;
    for (const RigaVarLotti &g : righe) {
        // The quantity as stored now (a Null reads 0) for the reversal, the one typed for the new.
        Query o(m_db);
        if (!o.esegui(QStringLiteral(
                          "SELECT \"Quantità Evasa\", \"Prezzo Unitario\", \"1°sconto\", \"2°sconto\" "
                          "FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? AND \"Numero Riga\" = ?"),
                      {t.movimento, g.riga}))
            return false;
        // An order row that no longer exists is passed over and does not fail the operation.
        if (!o.next())
            continue;
        const double q = storno ? o.numero(QStringLiteral("Quantità Evasa")) : g.evasa;
        // A zero quantity writes nothing and does not advance contatore, so the new rows are
        // numbered without gaps. Quantities 4, 0 and 6 on order rows 0, 1 and 2 become movement
        // rows 0 and 1, whose "Riga Orim" is 0 and 2.
        if (q == 0)
            continue;
        // Quantity 10 at price 5 with discounts 10 and 5 gives 50 - 5 - 2.5 = 42.5. Applied one
        // after the other they would give 42.75.
        const double lordo = q * o.numero(QStringLiteral("Prezzo Unitario"));
        // Each discount on the gross value, not one after the other.
        const auto importo = ImportoCalcolato(lordo - lordo * o.numero(QStringLiteral("1°sconto")) / 100
                                                  - lordo * o.numero(QStringLiteral("2°sconto")) / 100,
                                              TitoloVarLotti);
        o.qt().finish();
        if (!importo)
            return false;
        // The bound values follow the placeholders in order: nine in the SELECT list, then
        // movement and row in the WHERE. The other columns are copied from the order row, and its
        // type, number, series and row land in the "Orim" columns, which tie the movement back to
        // its source.
        Query i(m_db);
        if (!i.esegui(
                QStringLiteral(
                    "INSERT INTO \"Movimenti Magazzino\" (\"Numero Movimento\", \"Numero Riga\", \"Numero\", "
                    "\"Serie\", "
                    "\"Tipo documento\", \"Flag Storno\", \"Deposito\", \"Data Documento\", \"Data Registrazione\", "
                    "\"Causale Magazzino\", \"Descrizione Causale\", \"Tipo cli/for\", \"Codice Cliente\", "
                    "\"Ragione Sociale\", \"Codice valuta\", \"Cambio\", \"Codice Articolo\", \"Descrizione "
                    "Articolo\", "
                    "\"Descrizione Articolo 2\", \"Unita Misura\", \"moltiplicatore\", \"Quantità\", \"Prezzo "
                    "Unitario\", "
                    "\"Codice IVA\", \"IMPORTO\", \"1°sconto\", \"2°sconto\", \"Perc Provvigioni\", \"Numero Colli\", "
                    "\"Data Evasione\", \"Quantità Evasa\", \"Tipo Orim\", \"Numero Orim\", \"Serie Orim\", \"Riga "
                    "Orim\", "
                    "\"Flag Schede\", \"lotto\", \"Contropartita\", \"Note movimento\", \"Libero1\", \"Libero2\", "
                    "\"Libero3\", \"hWnd\", \"Progressivo rete\") "
                    "SELECT ?, ?, \"Numero\", \"Serie\", 'M', ?, \"Deposito\", \"Data Documento\", ?, ?, ?, "
                    "\"Tipo cli/for\", \"Codice Cliente\", \"Ragione Sociale\", \"Codice valuta\", \"Cambio\", "
                    "\"Codice Articolo\", \"Descrizione Articolo\", \"Descrizione Articolo 2\", \"Unita Misura\", "
                    "\"moltiplicatore\", ?, \"Prezzo Unitario\", \"Codice IVA\", ?, \"1°sconto\", \"2°sconto\", "
                    "\"Perc Provvigioni\", \"Numero Colli\", \"Data Evasione\", \"Quantità Evasa\", "
                    "\"Tipo documento\", \"Numero\", \"Serie\", \"Numero Riga\", \"Flag Schede\", \"lotto\", "
                    "\"Contropartita\", ?, '', \"Libero2\", \"Libero3\", \"hWnd\", \"Progressivo rete\" "
                    "FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? AND \"Numero Riga\" = ?"),
                {*numero,
                 contatore,
                 storno ? 1 : 0,
                 QDate::currentDate(),
                 causale,
                 descrizione,
                 q,
                 QVariant::fromValue(*importo),
                 storno ? QStringLiteral("STORNO EVASIONE PREC. AUTOM.") : QStringLiteral("NUOVI MOVIM.EVASIONE AUTOM."),
                 t.movimento,
                 g.riga}))
            return false;
        // Most columns were copied inside the database, so the row is read back to give the stock
        // update what was really stored.
        Query n(m_db);
        if (!n.esegui(QStringLiteral("SELECT %1 FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? AND "
                                     "\"Numero Riga\" = ?")
                          .arg(RigaMagazzino::elencoColonne()),
                      {*numero, contatore})
            || !n.next())
            return false;
        const RigaMagazzino scritta = RigaMagazzino::daRecord(n.qt().record());
        n.qt().finish();
        if (!ApplicaMovimentoAProgressivi(m_db, scritta))
            return false;
        ++contatore;
    }
    return true;
}

bool VarLotti::AggiornaQtaEvasa(const TestataVarLotti &t, const QList<RigaVarLotti> &righe)
{
    // A missing fulfilment reason stops before anything is written.
    const QString causale = GetCausaleEvasione(m_db, t.causale);
    // A reason made of blanks counts as missing too.
    if (causale.trimmed().isEmpty())
        return false;
    // The count of failed statements is taken before the first write and compared at the end. A
    // failure that a helper did not report, say 3 before and 4 after, still makes the step return
    // false.
    const quint64 fallite = IstruzioniFallite();
    const ChiaveRecord k = chiaveTestata(t);
    // The header through the stamped writer: another window's stamp asks first, then the header,
    // the movements and the quantities are written in its one transaction.
    ScritturaMarcata scrittura(m_db, m_token);
    scrittura.riga(k.tabella, k.colonne, k.valori, {}).poi([&] {
        // With 4 stored and 7 typed, this writes a reversal of 4 and a movement of 7, and the loop
        // below then stores 7. Updating first would make the reversal read 7.
        if (!scriviMovimento(t, righe, causale, true) || !scriviMovimento(t, righe, causale, false))
            return false;
        for (const RigaVarLotti &g : righe) {
            Query u(m_db);
            if (!u.esegui(QStringLiteral("UPDATE \"Movimenti Magazzino\" SET \"Quantità Evasa\" = ? WHERE "
                                         "\"Numero Movimento\" = ? AND \"Numero Riga\" = ?"),
                          {g.evasa, t.movimento, g.riga}))
                return false;
        }
        return IstruzioniFallite() == fallite;
    });
    const ScritturaMarcata::Esito esito = scrittura.salva();
    // When the user gives up, the result is false without a further message. The other
    // unsuccessful outcomes are announced below.
    if (esito == ScritturaMarcata::Esito::Rinunciato)
        return false;
    if (esito != ScritturaMarcata::Esito::Salvato) {
        avvisi().beep();
        mostraAvviso(QStringLiteral("Problemi l'aggiornamento delle quantità evase."), TitoloVarLotti);
        return false;
    }
    DBIdle(m_db);
    return true;
}
