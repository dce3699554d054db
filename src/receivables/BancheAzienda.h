#pragma once

#include "controls/AnagraficaBase.h"
#include "core/Valuta.h"

#include <QList>
#include <QString>

#include <optional>

// The company's own bank accounts [Banche Azienda], keyed by bank and agency code, with the
// stamps used [Bolli utilizzati]: the bank's own, or the company's when the company holds the
// virtual stamp-duty authorisation. The stamps are rewritten in the bank's save transaction.
class BancheAzienda : public AnagraficaBase
{
public:
    struct Bollo
    {
        QString testoValore; // as typed, for the message on merged rows
        Valuta valore;
        double quantita = 0;
        bool operator==(const Bollo &b) const { return valore == b.valore && quantita == b.quantita; }
    };

    explicit BancheAzienda(DatabaseAzienda &db);

    bool autorizzazioneBolli() const { return m_aziendale; }
    // Reads the company's "Autorizzazione bolli" again.
    void leggiAutorizzazione();
    // The stamp rows of the owner of this bank's stamps, in value order: every stored one.
    QList<Bollo> leggiBolli(const QString &banca, const QString &agenzia);
    // What the window shows for the next save; `caricati` as it showed them on loading.
    void impostaBolli(const QList<Bollo> &bolli) { m_bolli = bolli; }
    const QList<Bollo> &bolliCaricati() const { return m_caricati; }

    // The grid's rows as they are stored: zero values left out, equal values summed (the user
    // told of each). Public for the tests.
    static QList<Bollo> bolliDaScrivere(const QList<Bollo> &righe, const QString &titolo);

    // Title of the stamp messages.
    QString titolo = QStringLiteral("Banche azienda");

protected:
    bool prima_di_salvare(const QString &chiave, QVariantMap &valori) override;
    bool dopo_scrittura(const QVariantList &chiave, const QVariantMap &valori) override;

private:
    // nullopt when the read failed.
    std::optional<QList<Bollo>> leggiBolliProprietario(const QString &banca,
                                                       const QString &agenzia,
                                                       bool perAggiornamento);
    void proprietario(const QString &banca, const QString &agenzia, QString &b, QString &a) const;

    bool m_aziendale = false;
    QList<Bollo> m_bolli;    // to write
    QList<Bollo> m_caricati; // as loaded or last saved
    QList<Bollo> m_visti;    // as found when the save asked
    QList<Bollo> m_scrivere; // merged, for dopo_scrittura
};
