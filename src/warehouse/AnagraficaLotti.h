#pragma once

#include "controls/AnagraficaBase.h"
#include "controls/CampiRichiesti.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The lots register [Anagrafica Lotti], keyed by item and lot: the window types the lot, the
// item is the other key part (impostaArticolo).
class AnagraficaLotti : public AnagraficaBase
{
public:
    explicit AnagraficaLotti(DatabaseAzienda &db);

    // The fields a lot cannot be saved without, in the order they are checked.
    static QList<CampoRichiesto> richiesti();

    void impostaArticolo(const QString &articolo) { impostaAltreChiavi({articolo.trimmed()}); }
    QString articolo() const { return altreChiavi().value(0).trimmed(); }

    // The next save of an existing lot also advances the item's lot counter, in its
    // transaction (a generated code that named a stored lot).
    void avanzaProgressivo(bool si, qint32 token)
    {
        m_avanza = si;
        m_token = token;
    }

    // A lot that was not stored when loaded, whose code was generated (and maybe typed over),
    // added with the item's counter advanced in one transaction. The item's row is held first,
    // so saves generating for one item queue up there; a code that another workstation stored
    // meanwhile is never written over: the next generated code that is free is taken instead.
    // The code written, nullopt on an error (shown).
    std::optional<QString> salvaNuovoGenerato(const QString &lotto, const QVariantMap &valori, qint32 token);

protected:
    bool dopo_scrittura(const QVariantList &chiave, const QVariantMap &valori) override;

private:
    bool m_avanza = false;
    qint32 m_token = 0;
};
