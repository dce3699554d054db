#pragma once

#include "controls/AnagraficaBase.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

// The VAT codes [Codici Iva]: keeping, finding and listing them. A stored code has three
// digits and begins with "0".
class CodiciIva : public AnagraficaBase
{
public:
    explicit CodiciIva(DatabaseAzienda &db);

    // Three digits, or empty for a code whose number is 0.
    static QString formattaCodice(const QString &testo);
    static bool codiceAccettabile(const QString &codice);

    // Lists stored by position (the print's texts follow the positions).
    static QStringList tipiAllegato();
    static QStringList tipiBlackList();
    static QStringList tipiSpesometro();
    static QStringList nature();
    // The nature code the electronic invoice writes for a position (none for 0).
    static QString codiceNatura(int posizione);
    // "Percentuale indetraibilità" from the option chosen (0 No, 1 50 %, 2 100 %, 3 Altro).
    static int percentualeIndetraibile(int opzione, const QString &altro);
    static int opzioneIndetraibile(int percentuale);

    struct Dati
    {
        QString codice;
        QString descrizione;
        double aliquota = 0;
        int opzioneIndetraibile = 0;
        QString percentualeAltro;
        bool monteAcquisti = false;
        QString codiceDetraibile;
        int natura = 0;
    };
    // Which field the required-field check sends the user back to.
    enum class Campo { Nessuno, Codice, Descrizione, MonteAcquisti, CodiceDetraibile, Natura };
    // The checks before saving, with their messages and questions; Nessuno when the row may be
    // saved.
    Campo verificaObbligatori(const Dati &d, const QString &titolo);

    // The rows of the VAT codes print, in code order.
    static QString sqlStampa();
    QList<QVariantMap> righeStampa();

protected:
    // A rate outside 0-100 is never stored, whoever asks for the save.
    bool prima_di_salvare(const QString &chiave, QVariantMap &valori) override;
};
