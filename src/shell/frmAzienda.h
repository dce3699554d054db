#pragma once

#include "core/ui/ControlliForm.h"

#include <QWidget>

#include <memory>

class Azienda;
class GestoreCampi;
class QComboBox;
class QToolBar;

namespace Ui {
class frmAzienda;
}

// "Anagrafica azienda": the identity of the active company and its registration data.
class frmAzienda : public QWidget, public FinestraDati
{
    Q_OBJECT
public:
    explicit frmAzienda(QWidget *parent = nullptr);
    ~frmAzienda() override;

    void Init_Controlli();
    void Localizza_Record();
    void Localizza_Record_Coge();
    bool Verifica_campi_obbligatori() override;
    // Checks and saves both tables; true when both were written.
    bool Ok();

    bool ValidateControls() override;
    bool Salva_Record() override;
    QString didascalia() const override;

    bool DatiModificati() const { return m_modificato; }
    QAction *strumento(const QString &nome) const;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    // Closes the window with its MDI frame.
    void chiudi();
    void tipoAziendaCambiato();
    void tipoSoggettoCambiato();
    bool validaNazione();
    void collegaVariazioni();
    QVariantMap valoriAzienda() const;
    QVariantMap valoriCoge() const;
    static void scegliPerPrefisso(QComboBox *c, const QString &valore, int lunghezza);

    std::unique_ptr<Ui::frmAzienda> ui;
    std::unique_ptr<Azienda> m_motore;
    GestoreCampi *m_campi;
    QToolBar *m_barra;
    qint32 m_token = 0;
    bool m_modificato = false;
    bool m_mostrata = false;
    bool m_caricamento = false;
};
