#pragma once

#include "core/Avvisi.h"

#include <QList>
#include <QString>

// Records every message, question, beep and hourglass change; answers questions from a
// script (first in, first out), then with each question's default.
class AvvisiScriptati final : public Avvisi
{
public:
    struct Voce
    {
        QString testo;
        QString titolo;
        Icona icona;
        bool domanda;
    };

    AvvisiScriptati();
    ~AvvisiScriptati() override;

    void messaggio(const QString &testo, const QString &titolo, Icona icona) override;
    Risposta domanda(
        const QString &testo, const QString &titolo, Pulsanti pulsanti, Icona icona, Risposta predefinita) override;
    void beep() override { ++beep_; }
    void cursoreAttesa(bool attivo) override { attesa = attivo; }
    void barraStato(const QString &testo) override { ultimaBarraStato = testo; }

    void rispondi(Risposta r) { m_risposte.append(r); }
    QStringList testi() const; // texts of messages and questions, in order
    bool contiene(const QString &testo) const;
    void azzera();

    QList<Voce> voci;
    int beep_ = 0;
    bool attesa = false;
    QString ultimaBarraStato;

private:
    QList<Risposta> m_risposte;
};
