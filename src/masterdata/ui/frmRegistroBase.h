#pragma once

#include "controls/frmAnagraficaBase.h"
#include "masterdata/StampaRegistri.h"
#include "masterdata/ui/Registri.h"

#include <functional>

// A small registry window: the data-window base over the registry's table, with its code
// format, its zero-code refusal, its F4 lookup and its print.
class frmRegistroBase : public frmAnagraficaBase
{
    Q_OBJECT

public:
    frmRegistroBase(const QString &nomeFinestra,
                    const QString &didascalia,
                    Registri::Registro registro,
                    std::function<StampaRegistri::Stampa()> stampa = {},
                    QWidget *parent = nullptr);

    void Stampa() override;

protected:
    QString formattaChiave(const QString &testo) const override;
    bool verificaChiave(const QString &chiave) override;
    bool chiaveAccettabile(const QString &chiave) const override;
    // An empty required field: its message, and the focus to it.
    bool richiesto(QLineEdit *campo, const QString &messaggio)
    {
        return Registri::richiesto(campo, messaggio, didascalia());
    }

private:
    Registri::Registro m_registro;
    std::function<StampaRegistri::Stampa()> m_stampa;
};
