/*
 * Holds one warehouse movement in memory as a header and a list of rows, and moves it to and from
 * a ledger table that repeats the header on each row. carica() takes the header from the first
 * stored row and stamps the rows for this window; righeDaScrivere() goes the other way, copying
 * the header onto each row and spreading the expenses. salva() checks those rows, then either
 * draws a number in its own transaction (new movement) or hands the rewrite to ScritturaMarcata,
 * which works against the stamps in m_marche. elimina() follows that second path with no
 * replacement rows. Stock and last prices are written together with the rows, and a failed write
 * puts the earlier stamps back.
 */
#include "warehouse/MovimentoMagazzino.h"

#include "core/Avvisi.h"
#include "core/Formattazione.h"
#include "core/ImportiControllati.h"
#include "core/db/ControlloIstruzioni.h"
#include "core/db/DatabaseAzienda.h"
#include "core/db/Query.h"
#include "core/db/TransazioneAzienda.h"
#include "core/ricerche/RicercheCausaliIva.h"
#include "core/ricerche/RicercheCliFor.h"
#include "rules/NumerazioneMovimenti.h"
#include "rules/ProgressiviMagazzino.h"
#include "rules/ScritturaMovimenti.h"
#include "rules/UltimiPrezzi.h"

#include <QSqlRecord>

#include <utility>

namespace {

const QString TitoloMovimenti = QStringLiteral("Movimenti di magazzino");
const QString TabellaMovimenti = QStringLiteral("Movimenti Magazzino");
const QStringList ChiaveMovimento = {QStringLiteral("Numero Movimento")};
const QStringList ColonneRigaMovimento = {QStringLiteral("Numero Riga")};

// The columns of a movement row that the stock engine's row does not carry, in this order.
const QStringList &colonneAggiunteMovimento()
{
    // carica() reads these by position after the engine's own columns, from base + 0 for Commesso
    // to base + 7 for Libero3, so a change of order here must be repeated there. righeDaScrivere()
    // writes them by name.
    static const QStringList c = {QStringLiteral("Commesso"),
                                  QStringLiteral("Flag Schede"),
                                  QStringLiteral("Flag Elaborato Scontrini"),
                                  QStringLiteral("Prezzo Unitario Roro"),
                                  QStringLiteral("1°sconto Roro"),
                                  QStringLiteral("2°sconto Roro"),
                                  QStringLiteral("Libero2"),
                                  QStringLiteral("Libero3")};
    return c;
}

QString testoColonnaMovimento(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Tells the rows that record no last price: an empty code, or one that begins with -D or -M in
// either case, so "-d5" counts as well as "-D".
bool senzaArticoloDaPrezzo(const QString &articolo)
{
    return articolo.isEmpty() || articolo.startsWith(QLatin1String("-D"), Qt::CaseInsensitive)
           || articolo.startsWith(QLatin1String("-M"), Qt::CaseInsensitive);
}

} // namespace

// A token of 0 stands for no token: the stock destination then keeps its default and the save of a
// new movement passes nullopt.
MovimentoMagazzino::MovimentoMagazzino(DatabaseAzienda &db, qint32 token)
    : m_db(db)
    , m_token(token)
{}

std::optional<qint32> MovimentoMagazzino::numeroDigitato(qint32 digitato) const
{
    const auto prossimo = GetNuovoNumeroMovimento(m_db);
    if (!prossimo)
        return std::nullopt;
    // With 120 as the next number, 125 brings the message and gives 120, while 87 is kept because
    // it may name a stored movement; 0 and -3 give 120 without a message.
    if (digitato > *prossimo) {
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Il numero di movimento deve essere progressivo all'ultimo numero "
                                          "inserito.\nIl nuovo numero di movimento è ")
                               + QString::number(*prossimo),
                           TitoloMovimenti,
                           Avvisi::Icona::Avviso);
        return prossimo;
    }
    return digitato <= 0 ? prossimo : std::optional<qint32>(digitato);
}

// Only the header, the rows and their stamps start again. The date-check setting and the linked
// writes prepared for the next save stay as they are.
void MovimentoMagazzino::azzera()
{
    m_testata = TestataMovimento();
    m_righe.clear();
    m_nuovo = true;
    m_marche = MarcheRighe();
}

// Works on the rows stored under m_testata.numero, so the number must be set and the rows written
// first. m_marche changes only on success.
bool MovimentoMagazzino::marca()
{
    const auto m = ScritturaMarcata::marcaRighe(m_db,
                                                TabellaMovimenti,
                                                ChiaveMovimento,
                                                {m_testata.numero},
                                                ColonneRigaMovimento,
                                                m_token);
    if (!m)
        return false;
    m_marche = *m;
    return true;
}

MovimentoMagazzino::EsitoCaricamento MovimentoMagazzino::carica(qint32 numero)
{
    // The engine's columns come first in the SELECT, so this count is the index of the first added
    // column.
    const int base = RigaMagazzino().colonne().size();
    QStringList aggiunte;
    for (const auto &c : colonneAggiunteMovimento())
        aggiunte << QLatin1Char('"') + c + QLatin1Char('"');
    Query q(m_db);
    if (!q.esegui(QStringLiteral("SELECT %1, %2 FROM \"Movimenti Magazzino\" WHERE \"Numero Movimento\" = ? "
                                 "ORDER BY \"Numero Riga\"")
                      .arg(RigaMagazzino::elencoColonne(), aggiunte.join(QStringLiteral(", "))),
                  {numero})) {
        erroreNonGestito(m_db.ultimoErrore(), TitoloMovimenti);
        return EsitoCaricamento::Errore;
    }
    // Cleared only once the query has run: a failed read leaves the movement held so far
    // untouched. The number is set again at once because a number without rows becomes a new
    // movement under it.
    azzera();
    m_testata.numero = numero;
    // Every row under the number, gaps or not: the save reverses and deletes all of them.
    while (q.next()) {
        RigaMovimento r;
        r.riga = RigaMagazzino::daRecord(q.qt().record());
        // The lowest row number gives the header. Later rows are not compared with it, and a save
        // writes these values over theirs.
        if (m_righe.isEmpty()) {
            const RigaMagazzino &t = r.riga;
            m_testata.storno = t.storno;
            m_testata.deposito = t.deposito;
            m_testata.dataRegistrazione = t.dataRegistrazione;
            m_testata.dataDocumento = t.dataDocumento;
            m_testata.causale = t.causale;
            m_testata.descrizioneCausale = t.descrizioneCausale;
            m_testata.tipoCliFor = t.tipoCliFor;
            m_testata.controparte = t.controparte;
            m_testata.ragioneSociale = t.ragioneSociale;
            m_testata.codiceValuta = t.codiceValuta;
            // A stored rate of 0 is taken as 1; righeDaScrivere() keeps the same rule, so 0 is not
            // written back.
            m_testata.cambio = t.cambio == 0 ? 1 : t.cambio;
            m_testata.commesso = testoColonnaMovimento(q.valore(base));
            m_testata.numeroDocumento = t.numero;
            m_testata.serie = t.serie;
            m_testata.tipoDocumento = t.tipoDocumento;
            m_testata.note = t.note;
            m_testata.libero1 = t.libero1;
            m_testata.numeroMovimentoCollegato = t.numeroMovimentoCollegato;
        }
        // Offset 0, Commesso, belongs to the header and was read above; the row's own columns
        // start at 1.
        r.flagSchede = testoColonnaMovimento(q.valore(base + 1));
        r.elaboratoScontrini = q.valore(base + 2).toInt() != 0;
        r.prezzoRoro = q.valore(base + 3).toDouble();
        r.sconto1Roro = q.valore(base + 4).toDouble();
        r.sconto2Roro = q.valore(base + 5).toDouble();
        r.libero2 = testoColonnaMovimento(q.valore(base + 6));
        r.libero3 = testoColonnaMovimento(q.valore(base + 7));
        m_righe.append(r);
    }
    m_nuovo = m_righe.isEmpty();
    // Rows of a document are only shown here: their window keeps its own stamp.
    const bool movimento = m_testata.tipoDocumento.isEmpty() || m_testata.tipoDocumento == QLatin1String("M");
    // A number without rows has nothing to stamp. A failed stamp answers Errore although the rows
    // are already in memory.
    if (!m_nuovo && movimento && !marca()) {
        erroreNonGestito(m_db.ultimoErrore(), TitoloMovimenti);
        return EsitoCaricamento::Errore;
    }
    return m_nuovo ? EsitoCaricamento::Nuovo : EsitoCaricamento::Caricato;
}

// Works on copies and leaves m_righe alone; salva() takes the resulting values back only after the
// write has succeeded.
std::optional<QList<RigaMagazzino>> MovimentoMagazzino::righeDaScrivere() const
{
    const TestataMovimento &t = m_testata;
    // A share needs the finished total, so the rows are walked twice. A total beyond range stops
    // here even when there are no expenses.
    Valuta totale;
    for (const auto &r : m_righe) {
        const auto somma = SommaImporti(totale, r.riga.importo, TitoloMovimenti);
        if (!somma)
            return std::nullopt;
        totale = *somma;
    }
    const QString tipoCliFor = (t.tipoCliFor == QLatin1String("C") || t.tipoCliFor == QLatin1String("F")) ? t.tipoCliFor
                                                                                                          : QString();
    QList<RigaMagazzino> scritte;
    for (int i = 0; i < m_righe.size(); ++i) {
        const RigaMovimento &m = m_righe.at(i);
        RigaMagazzino r = m.riga;
        r.numeroMovimento = t.numero;
        // Numbered by position, so gaps in a loaded movement close at its next save.
        r.numeroRiga = i;
        r.numero = t.numeroDocumento;
        r.serie = t.serie.trimmed();
        r.tipoDocumento = QStringLiteral("M");
        r.storno = t.storno;
        r.deposito = t.deposito;
        r.dataRegistrazione = t.dataRegistrazione;
        r.dataDocumento = t.dataDocumento;
        r.causale = t.causale;
        r.descrizioneCausale = t.descrizioneCausale;
        r.tipoCliFor = tipoCliFor;
        r.controparte = t.controparte;
        r.ragioneSociale = t.ragioneSociale;
        r.codiceValuta = t.codiceValuta;
        r.cambio = t.cambio == 0 ? 1 : t.cambio;
        r.note = t.note;
        r.libero1 = t.libero1;
        r.numeroMovimentoCollegato = t.numeroMovimentoCollegato;
        r.unitaMisura = r.unitaMisura.trimmed();
        // A zero total gives no proportion and would be a zero divisor, so no row takes a share
        // then.
        if (!totale.zero() && !t.spese.zero()) {
            // Rows of 60 and 40 with expenses of 10 get 6 and 4 and are stored as 66 and 44. Each
            // share is rounded by itself in the movement's currency before it is added.
            const double quota = m.riga.importo.toDouble() / totale.toDouble() * t.spese.toDouble();
            const auto parte = ImportoCalcolato(ArrotondaImporto(quota, t.codiceValuta), TitoloMovimenti);
            const auto importo = parte ? SommaImporti(r.importo, *parte, TitoloMovimenti) : std::nullopt;
            if (!importo)
                return std::nullopt;
            r.importo = *importo;
        }
        const double moltiplicatore = r.moltiplicatore;
        // Uses the value with its share of the expenses: 120 for a quantity of 24 with multiplier
        // 12 gives 120 x 12 / 24 = 60. A zero quantity or multiplier gives 0 and avoids the
        // division.
        r.prezzoUnitario = r.quantita * moltiplicatore == 0 ? 0 : r.importo.toDouble() * moltiplicatore / r.quantita;
        r.altri.insert(QStringLiteral("Commesso"), t.commesso);
        r.altri.insert(QStringLiteral("Flag Schede"), m.flagSchede);
        r.altri.insert(QStringLiteral("Flag Elaborato Scontrini"), m.elaboratoScontrini ? 1 : 0);
        r.altri.insert(QStringLiteral("Prezzo Unitario Roro"), m.prezzoRoro);
        r.altri.insert(QStringLiteral("1°sconto Roro"), m.sconto1Roro);
        r.altri.insert(QStringLiteral("2°sconto Roro"), m.sconto2Roro);
        r.altri.insert(QStringLiteral("Libero2"), m.libero2.trimmed());
        r.altri.insert(QStringLiteral("Libero3"), m.libero3.trimmed());
        scritte << r;
    }
    return scritte;
}

// True means the write must stop and the user has been told, so callers return without another
// message. An empty type counts as a plain movement, as in carica().
bool MovimentoMagazzino::rifiutaDocumento() const
{
    if (m_testata.tipoDocumento.isEmpty() || m_testata.tipoDocumento == QLatin1String("M"))
        return false;
    avvisi().beep();
    avvisi().messaggio(QStringLiteral("Documento con testata.\nPer eseguire variazioni utilizzare il programma "
                                      "relativo."),
                       TitoloMovimenti,
                       Avvisi::Icona::Avviso);
    return true;
}

bool MovimentoMagazzino::righeScrivibili(const QList<RigaMagazzino> &scritte) const
{
    // A NUL (read from a terminal's file, say) is refused by the server as text: the row is named
    // before anything is written, instead of one failure for the whole movement.
    for (int i = 0; i < scritte.size(); ++i) {
        const QStringList colonne = scritte.at(i).colonne();
        const QVariantList valori = scritte.at(i).valori();
        for (int k = 0; k < colonne.size() && k < valori.size(); ++k) {
            // Values of other types are passed over by their type id; only a text is searched for
            // the character.
            if (valori.at(k).typeId() != QMetaType::QString || !valori.at(k).toString().contains(QChar(0)))
                continue;
            QString articolo = scritte.at(i).articolo;
            // The code may itself be the field that holds the NUL, so the message shows a question
            // mark in its place.
            articolo.replace(QChar(0), QLatin1Char('?'));
            avvisi().beep();
            avvisi().messaggio(QStringLiteral("Problemi durante la memorizzazione dei movimenti di magazzino.\n"
                                              "La riga %1 (articolo \"%2\") contiene un carattere non ammesso "
                                              "(NUL) nel campo \"%3\": correggere la riga. Il movimento non è stato "
                                              "memorizzato.")
                                   .arg(i + 1)
                                   .arg(articolo.trimmed(), colonne.at(k)),
                               TitoloMovimenti,
                               Avvisi::Icona::Avviso);
            return false;
        }
    }
    return true;
}

// True also when there is nothing to record, such as no customer or supplier, or one whose last
// prices are not managed. False makes the caller give up the whole save.
bool MovimentoMagazzino::scriviUltimiPrezzi(const QList<RigaMagazzino> &scritte) const
{
    const QString &tipo = m_testata.tipoCliFor;
    if ((tipo != QLatin1String("C") && tipo != QLatin1String("F")) || m_testata.controparte.isEmpty()
        || !IsGestioneUltimiPrezzi(m_db, tipo, m_testata.controparte))
        return true;
    // Without a valid registration date the prices carry today's date.
    const QDate data = m_testata.dataRegistrazione.isValid() ? m_testata.dataRegistrazione : QDate::currentDate();
    for (int i = 0; i < scritte.size(); ++i) {
        const RigaMagazzino &r = scritte.at(i);
        // righeDaScrivere() makes one row for each of m_righe in the same order, so one index
        // serves both lists. The price comes from the window's row because prezzoUnitario already
        // includes the expenses.
        const double prezzo = m_righe.at(i).prezzo;
        if (senzaArticoloDaPrezzo(r.articolo) || prezzo == 0)
            continue;
        if (!AggiornaUltimoPrezzo(m_db,
                                  tipo,
                                  m_testata.controparte,
                                  r.articolo,
                                  data.toString(QStringLiteral("dd/MM/yyyy")),
                                  prezzo,
                                  r.sconto1,
                                  r.sconto2,
                                  m_controllaDate,
                                  m_token))
            return false;
    }
    return true;
}

// Prepares the rewrite as callbacks for w.salva(). They capture local variables by reference, so
// they must run before this method returns.
ScritturaMarcata::Esito MovimentoMagazzino::salvaMarcato(QList<RigaMagazzino> &scritte,
                                                         const std::function<bool()> &senzaErrori)
{
    DestinazioneProgressivi dove;
    if (m_token)
        dove.token = m_token;
    QList<QList<ScritturaMarcata::Campo>> campi;
    for (const auto &r : std::as_const(scritte)) {
        const QStringList colonne = r.colonne();
        const QVariantList valori = r.valori();
        QList<ScritturaMarcata::Campo> riga;
        // The movement number is handed to righe() apart as the key, so it is left out of the
        // fields.
        for (int i = 0; i < colonne.size(); ++i)
            if (!ChiaveMovimento.contains(colonne.at(i)))
                riga << ScritturaMarcata::Campo{colonne.at(i), valori.at(i)};
        campi << riga;
    }
    // These two are filled in primaDiSostituire and read by the later callbacks, which therefore
    // depend on it having run first.
    bool memorizza = true;
    QString descrizioneCausale;
    ScritturaMarcata w(m_db, m_token);
    w.righe(TabellaMovimenti, ChiaveMovimento, {m_testata.numero}, ColonneRigaMovimento, campi, &m_marche);
    // The stored rows, held and as the check found them, leave the stock before they go.
    w.primaDiSostituire([&] {
        // An empty list alone would not tell a failed read from a movement without rows, and the
        // old quantities would then stay in the stock.
        bool ok = false;
        const auto vecchie = LeggiMovimentoMagazzino(m_db, m_testata.numero, &ok);
        if (!ok)
            return false;
        if (!ApplicaMovimentiAProgressivi(m_db, vecchie, true, dove))
            return false;
        // A reason that works as "M" keeps no rows: preparaRiga answers false for each of them,
        // yet poi still applies them to the stock.
        memorizza = GetFunzionamentoCausale(m_db, m_testata.causale) != QLatin1String("M");
        descrizioneCausale = GetDescrizioneCausale(m_db, m_testata.causale);
        return true;
    });
    // The fields were built with the header's description, which may be older than the reason's
    // present one. The text just read replaces it here and in scritte below, so ledger and stock
    // get the same.
    w.preparaRiga([&](QList<ScritturaMarcata::Campo> &riga, int, int) {
        for (auto &c : riga)
            if (c.colonna == QLatin1String("Descrizione Causale"))
                c.valore = descrizioneCausale;
        return memorizza;
    });
    w.poi([&] {
        for (auto &r : scritte)
            r.descrizioneCausale = descrizioneCausale;
        // senzaErrori() comes last so that its count of failed statements covers the stock and
        // price steps too.
        return ApplicaMovimentiAProgressivi(m_db, scritte, false, dove) && scriviUltimiPrezzi(scritte) && senzaErrori();
    });
    return w.salva();
}

bool MovimentoMagazzino::salva()
{
    m_rinunciato = false;
    if (rifiutaDocumento())
        return false;
    const auto daScrivere = righeDaScrivere();
    if (!daScrivere)
        return false;
    QList<RigaMagazzino> scritte = *daScrivere;
    // Refusals up to this point come before any write, so there is nothing to restore.
    if (!righeScrivibili(scritte))
        return false;
    const auto token = m_token ? std::optional<qint32>(m_token) : std::nullopt;
    std::optional<qint32> numero;
    // The write below may change both the stamps and the number; these copies bring them back on
    // failure, so that another attempt starts from the same state.
    const MarcheRighe marchePrima = m_marche;
    const qint32 numeroPrima = m_testata.numero;
    // A read that failed would have answered a default: nothing is kept after any failure.
    const quint64 fallite = IstruzioniFallite();
    const std::function<bool()> senzaErrori = [fallite] { return IstruzioniFallite() == fallite; };
    // Taken out of the members before the write starts, so a write that fails does not leave them
    // waiting for a later save.
    const auto collegato = std::exchange(m_collegato, std::nullopt);
    const auto scritturaCollegata = std::exchange(m_scritturaCollegata, nullptr);
    std::optional<qint32> numeroCollegato;
    if (m_nuovo) {
        // Rows, stock and last prices stand or fall together; a new movement's number is taken
        // under the numbering lock inside it, and its rows are stamped for this window there.
        TransazioneAzienda tr(m_db);
        // An invalid transaction leaves numero empty and ends in the common failure branch.
        // Inside, each failed step empties numero, which skips the steps after it and the commit.
        if (tr.valida()) {
            numero = SalvaMovimentoMagazzino(m_db, std::nullopt, scritte, token);
            if (numero) {
                // marca() below looks for the rows under this number, so it must be set first.
                m_testata.numero = *numero;
                if (collegato) {
                    // Done before marca() because linking still changes the origin's rows, which
                    // are to be stamped as they finally stand.
                    numeroCollegato = MovimentiCollegati::scrivi(m_db, *collegato, *numero);
                    if (!numeroCollegato)
                        numero.reset();
                }
                if (numero && scritturaCollegata && !scritturaCollegata(*numero))
                    numero.reset();
                // The error count is checked just before the commit, to take in every earlier
                // step; a commit that fails also fails the save.
                if (numero && (!scriviUltimiPrezzi(scritte) || !marca() || !senzaErrori() || !tr.commit()))
                    numero.reset();
            }
        }
    } else {
        // A stored movement: asked first with nothing held when another window stamped its rows
        // since the load, then rewritten only while those stamps hold.
        const auto esito = salvaMarcato(scritte, [&] {
            return (!scritturaCollegata || scritturaCollegata(m_testata.numero)) && senzaErrori();
        });
        if (esito == ScritturaMarcata::Esito::Salvato)
            numero = m_testata.numero;
        m_rinunciato = esito == ScritturaMarcata::Esito::Rinunciato;
    }
    if (!numero) {
        m_marche = marchePrima;
        m_testata.numero = numeroPrima;
        if (m_rinunciato)
            return false;
        avvisi().beep();
        avvisi().messaggio(QStringLiteral("Problemi durante la memorizzazione dei movimenti di magazzino."),
                           TitoloMovimenti,
                           Avvisi::Icona::Avviso);
        return false;
    }
    m_testata.numero = *numero;
    if (numeroCollegato)
        m_testata.numeroMovimentoCollegato = *numeroCollegato;
    // What the stored rows now hold: the spread expenses are inside their values.
    for (int i = 0; i < m_righe.size(); ++i)
        m_righe[i].riga.importo = scritte.at(i).importo;
    // Left in place, the expenses would be added again by the next save: a row of 60 with a share
    // of 6 already holds 66.
    m_testata.spese = Valuta();
    m_nuovo = false;
    return true;
}

bool MovimentoMagazzino::elimina()
{
    m_rinunciato = false;
    if (rifiutaDocumento())
        return false;
    DestinazioneProgressivi dove;
    if (m_token)
        dove.token = m_token;
    const quint64 fallite = IstruzioniFallite();
    const MarcheRighe marchePrima = m_marche;
    // The rows go as a record replaced by none, while the stamps this window saw hold.
    ScritturaMarcata w(m_db, m_token);
    w.righe(TabellaMovimenti, ChiaveMovimento, {m_testata.numero}, ColonneRigaMovimento, {}, &m_marche);
    w.primaDiSostituire([&] {
        bool ok = false;
        // The reversal uses the rows as stored, not m_righe, because changes made in the window
        // have not touched the stock.
        const auto vecchie = LeggiMovimentoMagazzino(m_db, m_testata.numero, &ok);
        if (!ok)
            return false;
        return ApplicaMovimentiAProgressivi(m_db, vecchie, true, dove);
    });
    w.poi([fallite] { return IstruzioniFallite() == fallite; });
    const auto esito = w.salva();
    if (esito != ScritturaMarcata::Esito::Salvato) {
        m_marche = marchePrima;
        m_rinunciato = esito == ScritturaMarcata::Esito::Rinunciato;
        if (!m_rinunciato)
            avvisi().messaggio(QStringLiteral("Errore in fase di cancellazione."),
                               TitoloMovimenti,
                               Avvisi::Icona::Critico);
        return false;
    }
    // The number goes too, leaving an empty new movement with number 0.
    azzera();
    return true;
}
