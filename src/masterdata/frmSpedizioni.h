#pragma once

#include "controls/ui/frmRegistroBase.h"

#include <memory>

namespace Ui {
class frmSpedizioni;
}

class QRadioButton;

// The four lists of transport data in one window over [Spedizioni]: the record type chosen
// with the options in key entry is the first part of the key.
class frmSpedizioni final : public frmRegistroBase
{
    Q_OBJECT

public:
    explicit frmSpedizioni(QWidget *parent = nullptr);
    ~frmSpedizioni() override;

    // The letter of the selected option.
    QString TipoSped() const;
    void impostaTipo(const QString &tipo);

protected:
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override { return QStringLiteral(" Digitare la Descrizione"); }
    void dopoStatoChiave() override;
    void dopoCaricamento(const QVariantMap &riga) override;
    void nuovoRecord() override;

private:
    QRadioButton *opzione(const QString &tipo) const;
    void bloccaTipo();

    std::unique_ptr<Ui::frmSpedizioni> ui;
};
