#pragma once

#include "controls/frmAnagraficaBase.h"
#include "items/LineeProdotto.h"

#include <memory>

namespace Ui {
class frmLineeProdotto;
}

// The product lines window; linked from an item's line field, it returns the chosen line.
class frmLineeProdotto final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmLineeProdotto(QWidget *parent = nullptr);
    ~frmLineeProdotto() override;

    LineeProdotto &linee() const;
    void Stampa() override;

protected:
    QString formattaChiave(const QString &testo) const override { return LineeProdotto::formattaCodice(testo); }
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    bool verificaObbligatori() override;

private:
    std::unique_ptr<Ui::frmLineeProdotto> ui;
};
