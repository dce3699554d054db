#pragma once

#include "controls/AnagraficaBase.h"

// A table of two levels under one key (zones and their subzones, banks and their agencies):
// the parent's own row has a blank second part. The window types the first part and sets the
// second with impostaAltreChiavi.
class AnagraficaDueLivelli : public AnagraficaBase
{
public:
    AnagraficaDueLivelli(DatabaseAzienda &db, const QString &tabella, const QStringList &colonneChiave);

    // The parent has rows of the second level.
    bool haFigli(const QString &chiave);
    // A column every row of one parent carries alike (the bank's ABI code): each save rewrites
    // it in all of them, in the save's transaction.
    void colonnaComune(const QString &colonna) { m_comune = colonna; }

protected:
    bool dopo_scrittura(const QVariantList &chiave, const QVariantMap &valori) override;

private:
    QString m_comune;
};
