#pragma once

#include "core/Valuta.h"
#include "core/ricerche/ScritturaMarcata.h"
#include "rules/RigaMagazzino.h"
#include "warehouse/MovimentoCollegato.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class DatabaseAzienda;

// The header of a plain movement: the values every row of it repeats.
struct TestataMovimento
{
    qint32 numero = 0;
    bool storno = false;
    QString deposito;
    QDate dataRegistrazione; // invalid: Null
    QDate dataDocumento;
    QString causale;
    QString descrizioneCausale;
    QString tipoCliFor; // "C", "F" or ""
    QString controparte;
    QString ragioneSociale;
    QString codiceValuta;
    double cambio = 1;
    QString commesso;
    qint64 numeroDocumento = 0;
    QString serie;
    QString tipoDocumento = QStringLiteral("M");
    QString note;
    QString libero1;
    qint32 numeroMovimentoCollegato = 0;
    // Spread over the rows by value at save; not stored, so a loaded movement has none.
    Valuta spese;
};

// One row as the window holds it: `riga.importo` is the row's value as shown (header discounts
// included); `prezzo` the unit price the row was entered or changed with in this session, which
// with the row discounts the save records as the last price; 0 after a load (an untouched row
// records nothing again).
struct RigaMovimento
{
    RigaMagazzino riga;
    double prezzo = 0;
    QString flagSchede;
    bool elaboratoScontrini = false;
    double prezzoRoro = 0;
    double sconto1Roro = 0;
    double sconto2Roro = 0;
    QString libero2;
    QString libero3;
};

// A plain warehouse movement ("M" rows of [Movimenti Magazzino]): load by number, save and
// delete, each write in one transaction with the stock progressives and the last prices.
class MovimentoMagazzino
{
public:
    explicit MovimentoMagazzino(DatabaseAzienda &db, qint32 token = 0);

    TestataMovimento &testata() { return m_testata; }
    const TestataMovimento &testata() const { return m_testata; }
    QList<RigaMovimento> &righe() { return m_righe; }
    const QList<RigaMovimento> &righe() const { return m_righe; }
    bool nuovo() const { return m_nuovo; }
    // Checks the last prices against their dates ("Ultimi prezzi: check date before update").
    void impostaControlloDateUltimiPrezzi(bool controlla) { m_controllaDate = controlla; }

    // The number a typed one stands for: the next free number for 0, a negative one or nothing;
    // a number beyond the next one is refused with the message and the next one given instead.
    std::optional<qint32> numeroDigitato(qint32 digitato) const;

    // The stored movement of the number, or a new one (the number kept, header cleared) when
    // it has no rows. Every stored row is read, in row order, with its stored value; the rows of
    // a plain movement are stamped for this window, so that its save tells another's changes.
    enum class EsitoCaricamento { Nuovo, Caricato, Errore };
    EsitoCaricamento carica(qint32 numero);
    void azzera();

    // The rows replace the stored ones in one transaction: the old rows reversed and deleted,
    // the new ones stored (unless the reason stores nothing) and applied, the last prices
    // written. A new movement takes its number there. Any failure writes nothing. A stored
    // movement changed by another window or workstation since the load is rewritten only when
    // the user says so (false, nothing written, no further message, when declined: rinunciato()).
    [[nodiscard]] bool salva();
    bool rinunciato() const { return m_rinunciato; }
    // The linked movement the next save of a new movement writes in its own transaction (the
    // origin's rows then point at it); used by that save only, whatever its outcome.
    void impostaCollegato(std::optional<MovimentoCollegato> m) { m_collegato = std::move(m); }
    // A write of another record the next save makes inside its transaction, given the number the
    // movement took (a sale's receipt log row); used by that save only, whatever its outcome.
    void impostaScritturaCollegata(std::function<bool(qint32 numero)> f) { m_scritturaCollegata = std::move(f); }
    // The stored rows reversed and deleted, in one transaction; the linked movement stays.
    [[nodiscard]] bool elimina();

    // The ledger rows a save writes, numbered from 0 with the header on each (no number yet
    // for a new movement): value plus the share of the expenses, unit price per first unit.
    // nullopt after "Errore di OVERFLOW!": an amount with its share of the expenses beyond range.
    std::optional<QList<RigaMagazzino>> righeDaScrivere() const;

private:
    bool rifiutaDocumento() const;
    bool righeScrivibili(const QList<RigaMagazzino> &scritte) const;
    bool scriviUltimiPrezzi(const QList<RigaMagazzino> &scritte) const;
    ScritturaMarcata::Esito salvaMarcato(QList<RigaMagazzino> &scritte, const std::function<bool()> &senzaErrori);
    bool marca();

    DatabaseAzienda &m_db;
    qint32 m_token;
    TestataMovimento m_testata;
    QList<RigaMovimento> m_righe;
    bool m_nuovo = true;
    bool m_controllaDate = false;
    bool m_rinunciato = false;
    MarcheRighe m_marche; // the rows' stamps as this window last loaded or wrote them
    std::optional<MovimentoCollegato> m_collegato;
    std::function<bool(qint32)> m_scritturaCollegata;
};
