#pragma once

#include <QStringList>
#include <QWidget>

#include <memory>

namespace Ui {
class frmEtichette;
}
class GestoreCampi;
class QTableWidgetItem;
class QToolBar;

// "Dati per etichette", the label desk: either label table in a grid, filled from the windows
// of the two kinds, emptied, edited cell by cell, and handed to the outside label program.
class frmEtichette final : public QWidget
{
    Q_OBJECT

public:
    explicit frmEtichette(QWidget *parent = nullptr);
    ~frmEtichette() override;

    void Init_Controlli();
    Q_INVOKABLE void Aggiorna();
    void Init_Griglie();
    void AzzeraGriglia();
    void Esegui_Comando_Form(const QString &comando);
    void SaveControlli();
    // Starts the label program; false when it was not started.
    bool Elabora();
    void Chiudi();

    int tipoCorrente() const { return m_tipo; }
    QString ComandoEtichette, ParametroEtichette;

protected:
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void cambiaTipo(int tipo);
    void cellaModificata(QTableWidgetItem *item);

    std::unique_ptr<Ui::frmEtichette> ui;
    GestoreCampi *m_campi;
    QToolBar *m_barra = nullptr;
    int m_tipo = 0;
    bool m_caricamento = false;
    bool m_salvato = false;
    QList<QStringList> m_righe;
};
