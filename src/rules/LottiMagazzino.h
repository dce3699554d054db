#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <array>
#include <optional>

class DatabaseAzienda;

// Lots of the items ([Anagrafica Lotti]). Item code and lot are trimmed before every seek.

// Registers a lot named by a movement: nothing when either code is empty or the lot exists.
// The expiry is the text when it is a date, else the creation date plus the item's shelf life
// when that is not 0, else Null. Database errors stay in db.ultimoErrore().
void CreaLottoSeNonEsiste(DatabaseAzienda &db,
                          const QString &articolo,
                          const QString &lotto,
                          const QDate &creazione,
                          const QString &testoScadenza = {});
bool EsisteLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto);
// The item's "Radice lotto" then "Progressivo lotto" + 1 in nine digits; empty for a missing
// item. Nothing is written.
QString GetNuovoCodiceLotto(DatabaseAzienda &db, const QString &articolo);
[[nodiscard]] bool IncrementaProgressivoLotto(DatabaseAzienda &db, const QString &articolo, qint32 token);
int GetGiorniScadenzaLotto(DatabaseAzienda &db, const QString &articolo);
QString GetDescrizioneLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto);
QString GetLottoFornitore(DatabaseAzienda &db, const QString &articolo, const QString &lotto);
QString GetDataCreazioneLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto);
QString GetDataScadenzaLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto);
// The same for many (item, lot) pairs in a few set statements, by pair in the order given;
// nullopt when a read failed.
std::optional<QStringList> GetDateScadenzaLotti(DatabaseAzienda &db, const QList<std::pair<QString, QString>> &lotti);
bool ImpostaDataScadenzaLotto(DatabaseAzienda &db, const QString &articolo, const QString &lotto, const QString &data);
bool GetCampiLiberiLotto(DatabaseAzienda &db,
                         const QString &articolo,
                         const QString &lotto,
                         std::array<QString, 10> &liberi);

// Lots already given out by the multi-lot picker since the program started, so that the same
// quantity of a lot is not offered twice. The list grows as needed.
class LottiUtilizzati
{
public:
    struct Voce
    {
        QString deposito;
        QString articolo;
        QString lotto;
        double quantita = 0;
    };
    static LottiUtilizzati &sessione();

    void accumula(const QString &deposito, const QString &articolo, const QString &lotto, double q, bool sottrai);
    // `quantita` less every entry of the same deposit, item and lot.
    void sottrai(const QString &deposito, const QString &articolo, const QString &lotto, double &quantita) const;
    void azzera() { m_voci.clear(); }
    const QList<Voce> &voci() const { return m_voci; }

private:
    QList<Voce> m_voci;
};

void AccumulaQtaLottoUtilizzato(
    const QString &deposito, const QString &articolo, const QString &lotto, double quantita, bool sottrai);
void SottraiQtaLottoUtilizzata(const QString &deposito, const QString &articolo, const QString &lotto, double &quantita);
void AzzeraLottiUtilizzati();

// The split the multi-lot picker confirmed last (item, lot, quantity per entry), read by its
// caller once the picker closes; only confirming the picker writes it.
struct LottoScelto
{
    QString articolo;
    QString lotto;
    double quantita = 0;
};
QList<LottoScelto> &LottiScelti();
