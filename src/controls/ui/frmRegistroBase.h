#pragma once

#include "controls/frmAnagraficaBase.h"
#include "controls/ui/CampoCodice.h"

#include <functional>
#include <memory>

class DatabaseAzienda;

// What a small registry window takes from its registry: its engine, its code format, its
// zero-code refusal, its F4 lookup, its required fields and its print.
struct RegoleRegistro
{
    std::function<std::unique_ptr<AnagraficaBase>()> motore;
    // The key as stored (zero-padding, capitals).
    std::function<QString(const QString &)> formatta;
    // False for no code (numeric codes of value 0).
    std::function<bool(const QString &)> accettabile;
    CampoCodice::Ricerca cerca;
    // The fields a record cannot be saved without; none, the key alone.
    QList<CampoRichiesto> richiesti;
    // The registry's print; unset, the window has no print tool.
    std::function<void(DatabaseAzienda &db, QWidget *finestra)> stampa;
};

// A small registry window: the data-window base over the registry's table, with its rules.
class frmRegistroBase : public frmAnagraficaBase
{
    Q_OBJECT

public:
    frmRegistroBase(const QString &nomeFinestra,
                    const QString &didascalia,
                    RegoleRegistro regole,
                    QWidget *parent = nullptr);

    void Stampa() override;

protected:
    QString formattaChiave(const QString &testo) const override;
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override;
    bool verificaObbligatori() override;
    const RegoleRegistro &regole() const { return m_regole; }

private:
    RegoleRegistro m_regole;
};
