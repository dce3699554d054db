#pragma once

#include "controls/ui/DialogoBase.h"
#include "documents/DocumentiGenerati.h"

#include <memory>

namespace Ui {
class frmDocumentiGeneratiSelezione;
}
class QAction;
class QTableView;
class QToolBar;

// "Selezione automatica documenti": selects the rows of the generated-documents list by date,
// counterpart group, e-mail address and correspondence channel, then closes; closing any other
// way leaves the list's selection as it was.
class frmDocumentiGeneratiSelezione final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmDocumentiGeneratiSelezione(QWidget *parent = nullptr);
    ~frmDocumentiGeneratiSelezione() override;

    // The list's grid and its rows; nothing (the default) selects nothing.
    void imposta(QTableView *vsMovimenti, const QList<RigaDocumentoGenerato> *righe);
    void Elabora();
    QAction *strumento(const QString &nome) const;

private:
    bool validaGruppo();

    std::unique_ptr<Ui::frmDocumentiGeneratiSelezione> ui;
    QToolBar *m_barra;
    QTableView *m_griglia = nullptr;
    const QList<RigaDocumentoGenerato> *m_righe = nullptr;
};
