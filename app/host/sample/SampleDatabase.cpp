/*
 * Builds and opens a SQLite sample database. openDatabase chooses the file. openOrCreate opens an
 * existing file, or builds a new one under a temporary name in a single transaction: createSchema
 * creates the tables, then insertSampleRows fills the options, salary items, the initialisation
 * modules with their deletion plans, sizes, report templates, users, work-ticket attributes and a
 * small set of linked business bills. Every connection handed out comes from openExisting, which
 * first makes SQLite read the file and then registers the sample procedures. A ComError raised
 * while opening or building is rethrown with the database path in its description.
 */
#include "sample/SampleDatabase.h"

#include "platform/db/SqliteConnection.h"
#include "platform/error/ComError.h"
#include "platform/services/CommonFuncs.h"
#include "sample/SampleLocation.h"
#include "sample/SampleProcedure.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <initializer_list>

namespace qensys::sample {

using namespace Qt::StringLiterals;

namespace {

// Key the password dialog enciphers with unless its setting says otherwise.
const QString passwordKey = u"MarbleWick"_s;

// Column types are written in SQL Server style. SQLite keeps the declared names and stores values
// by type affinity, so nvarchar lengths are not enforced. The brackets in [Right] quote the name
// as an identifier, and insertSampleRows uses the same bracketed form. The three size tables start
// with only their key columns.
const char* const schema[] = {
    // System-wide options, one name/value row each.
    "CREATE TABLE Options (Name nvarchar(50) NOT NULL PRIMARY KEY, Data nvarchar(255) NULL)",
    // Salary items the bonus formula may use.
    "CREATE TABLE SalaryPGM (Pgm_Name nvarchar(50) NOT NULL PRIMARY KEY, DisplayIndex int NULL)",
    // Modules offered for data initialisation, and the deletion plan of each.
    "CREATE TABLE TrelTable (Module_ID nvarchar(20) NOT NULL PRIMARY KEY, GroupCaption nvarchar(50) NOT NULL,"
    " ModuleCaption nvarchar(50) NOT NULL, DisplayIndex int NOT NULL DEFAULT 0, Cancel smallint NULL)",
    "CREATE TABLE TrelTableAdd (Module_ID nvarchar(20) NOT NULL, TableName nvarchar(50) NOT NULL,"
    " MainTable nvarchar(50) NULL, KeyColumn nvarchar(50) NULL, SqlWhere nvarchar(255) NULL,"
    " DisplayIndex int NOT NULL DEFAULT 0, PRIMARY KEY (Module_ID, TableName))",
    // Tables that carry one quantity column per size, and the size dictionary. The size columns
    // are Size1 ... SizeN for the N rows of DictSize; P_AddSizeFieldsForTrel adds them.
    "CREATE TABLE ConstructSize (TableName nvarchar(50) NOT NULL PRIMARY KEY, Stype nvarchar(30) NULL)",
    "CREATE TABLE DictSize (SizeNo nvarchar(10) NOT NULL PRIMARY KEY, SizeCaption nvarchar(20) NULL,"
    " DisplayIndex int NOT NULL DEFAULT 0, Posted smallint NOT NULL DEFAULT 0)",
    // Report templates.
    "CREATE TABLE PrintSetting (FileName nvarchar(50) NOT NULL PRIMARY KEY, GroupCaption nvarchar(50) NOT "
    "NULL,"
    " FileCaption nvarchar(50) NOT NULL, DisplayIndex int NOT NULL DEFAULT 0, Cancel smallint NULL)",
    // Users; Password holds the enciphered text.
    "CREATE TABLE [Right] (UserNo nvarchar(10) NOT NULL PRIMARY KEY, Password nvarchar(50) NULL,"
    " UserName nvarchar(20) NULL)",
    // Work-ticket attributes with one caption per interface language (1 Chinese, 2 English).
    "CREATE TABLE WorkTicketAttribute (AttributeNo smallint NOT NULL, LanguageNo smallint NOT NULL,"
    " Caption nvarchar(50) NULL, PRIMARY KEY (AttributeNo, LanguageNo))",
    // Business data: production orders and their operations and size quantities.
    "CREATE TABLE ProdOrder (JO_No nvarchar(20) NOT NULL PRIMARY KEY, JO_Date datetime NULL,"
    " CustomerName nvarchar(50) NULL, StyleNo nvarchar(30) NULL, OrderQty int NULL, DeliDate datetime NULL)",
    "CREATE TABLE ProdOrderDetail (JO_No nvarchar(20) NOT NULL, Procedue_No nvarchar(10) NOT NULL,"
    " ProcedueName nvarchar(50) NULL, Price decimal(18,4) NULL, PRIMARY KEY (JO_No, Procedue_No))",
    "CREATE TABLE ProdOrderSize (JO_No nvarchar(20) NOT NULL, ColorName nvarchar(20) NOT NULL,"
    " PRIMARY KEY (JO_No, ColorName))",
    // Cutting bills with their bundles and size quantities.
    "CREATE TABLE CutBill (Cut_No nvarchar(20) NOT NULL PRIMARY KEY, JO_No nvarchar(20) NULL,"
    " CutDate datetime NULL, Layers int NULL)",
    "CREATE TABLE CutBillDetail (Cut_No nvarchar(20) NOT NULL, Bound_No nvarchar(20) NOT NULL,"
    " ColorName nvarchar(20) NULL, SizeNo nvarchar(10) NULL, Qty int NULL, PRIMARY KEY (Cut_No, Bound_No))",
    "CREATE TABLE CutBillSize (Cut_No nvarchar(20) NOT NULL, ColorName nvarchar(20) NOT NULL,"
    " PRIMARY KEY (Cut_No, ColorName))",
    // Work tickets: one row per bundle and operation an employee registered.
    "CREATE TABLE WorkTicket (Ticket_No nvarchar(20) NOT NULL PRIMARY KEY, EmployeeNo nvarchar(10) NULL,"
    " Bound_No nvarchar(20) NULL, Procedue_No nvarchar(10) NULL, Qty int NULL, RegDate datetime NULL,"
    " AttributeNo smallint NULL)",
    // Purchasing and receiving.
    "CREATE TABLE PurchaseOrder (PO_No nvarchar(20) NOT NULL PRIMARY KEY, PODate datetime NULL,"
    " SupplierName nvarchar(50) NULL)",
    "CREATE TABLE PurchaseOrderDetail (PO_No nvarchar(20) NOT NULL, MaterialNo nvarchar(20) NOT NULL,"
    " Qty decimal(18,2) NULL, Price decimal(18,4) NULL, PRIMARY KEY (PO_No, MaterialNo))",
    "CREATE TABLE MatAccept (Accept_No nvarchar(20) NOT NULL PRIMARY KEY, AcceptDate datetime NULL,"
    " PO_No nvarchar(20) NULL, SupplierName nvarchar(50) NULL)",
    "CREATE TABLE MatAcceptDetail (Accept_No nvarchar(20) NOT NULL, MaterialNo nvarchar(20) NOT NULL,"
    " Qty decimal(18,2) NULL, PRIMARY KEY (Accept_No, MaterialNo))",
    // Every stock movement, whichever bill caused it.
    "CREATE TABLE StockMove (Move_No nvarchar(20) NOT NULL PRIMARY KEY, MoveDate datetime NULL,"
    " BillType nvarchar(20) NULL, BillNo nvarchar(20) NULL, MaterialNo nvarchar(20) NULL, Qty decimal(18,2) "
    "NULL)",
    "CREATE TABLE FinishedStockSize (StyleNo nvarchar(30) NOT NULL, ColorName nvarchar(20) NOT NULL,"
    " PRIMARY KEY (StyleNo, ColorName))",
    // Wage payments.
    "CREATE TABLE SalaryBill (Salary_No nvarchar(20) NOT NULL PRIMARY KEY, SalaryMonth nvarchar(7) NULL,"
    " EmployeeNo nvarchar(10) NULL, Amount decimal(18,2) NULL)",
    "CREATE TABLE SalaryBillDetail (Salary_No nvarchar(20) NOT NULL, Pgm_Name nvarchar(50) NOT NULL,"
    " Amount decimal(18,2) NULL, PRIMARY KEY (Salary_No, Pgm_Name))",
};

// Inserts rows into table; each row lists the values of columns in order (a null QVariant is NULL).
void insertRows(Connection& connection, const QString& table, const QStringList& columns,
                std::initializer_list<QVariantList> rows) {
    // One parameterised statement serves all rows. For Options with the columns Name and Data it
    // reads INSERT INTO Options (Name, Data) VALUES (?, ?), with one placeholder per column. The
    // table name is pasted in unchanged, so [Right] keeps its brackets.
    const QString sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
        table, columns.join(u", "_s), QStringList(columns.size(), u"?"_s).join(u", "_s));
    // Each row runs the same statement with its values bound in column order, so a row needs
    // exactly one value per column. No transaction is opened here; grouping the inserts is left to
    // the caller.
    for (const QVariantList& row : rows) {
        connection.execute(sql, row);
    }
}

// A default-constructed QVariant, used in row lists wherever a column is to be NULL rather than
// empty text; the rows below use both forms.
const QVariant null;

// Every option value is stored as text, numbers and flags alike ("30", "True"). Name is the
// primary key, so a name listed twice would break that key.
void insertOptions(Connection& connection) {
    // Bound_NO_Len 6 and Procedue_NO_Len 3 match the lengths of the bundle numbers (000001) and
    // operation numbers (001) in the business rows.
    insertRows(connection, u"Options"_s, {u"Name"_s, u"Data"_s},
               {
                   {u"CompanyName"_s, u"广州华盛制衣有限公司"_s},
                   {u"AutoJoIncrease"_s, u"True"_s},
                   {u"Prod_Deli_Leday"_s, u"30"_s},
                   {u"Zone"_s, u"GZ"_s},
                   {u"PrintNum1"_s, u"0"_s},
                   {u"PrintNum2"_s, u"4"_s},
                   {u"PrintNum3"_s, u"2"_s},
                   {u"POAlarm"_s, u"True"_s},
                   {u"POAlarmDays"_s, u"7"_s},
                   {u"NoNullMatNoShow"_s, u"True"_s},
                   {u"MinusStock"_s, u"True"_s},
                   {u"NoAllowBetweenProd"_s, u"False"_s},
                   {u"JudgeOverPlan"_s, u"True"_s},
                   {u"Bound_NoIncludeZoneID"_s, u"False"_s},
                   {u"Bound_NoInZero"_s, u"True"_s},
                   {u"Bound_NO_Len"_s, u"6"_s},
                   {u"Procedue_NO_Len"_s, u"3"_s},
                   {u"MakeBoundNoType"_s, u"0"_s},
                   {u"Prod_JO_Primary"_s, u"False"_s},
                   {u"Control_PayRollIn"_s, u"False"_s},
                   {u"TicketLathe"_s, u"False"_s},
                   {u"PayRollRegFlag"_s, u"False"_s},
                   {u"ControlPDCount"_s, u"False"_s},
                   {u"ControlFlag"_s, u"False"_s},
                   {u"ImportTimeCardType"_s, u"1"_s},
                   {u"BoundGenerateMode"_s, u"False"_s},
                   {u"DefaultLongSet"_s, u"False"_s},
                   {u"Procedue_Property"_s, u"1"_s},
                   {u"SalarySumForDozen"_s, u"False"_s},
                   {u"SalarySumAddBase"_s, u"False"_s},
                   {u"SalaryBonusCaption"_s, u"效益奖"_s},
                   {u"SalaryBonusFormula"_s, u"([计件工资]+[加班工资])*0.05"_s},
                   {u"ProceduePriceBits"_s, u"4"_s},
                   {u"SalaryDecimalCount"_s, u"2"_s},
                   {u"ChkMaterialCalcMode"_s, u"0"_s},
                   {u"MSBalanceByFactory"_s, u"False"_s},
                   {u"MultiSendBillFromOneNotify"_s, u"False"_s},
                   {u"MultiDeliBillFromOneNotify"_s, u"False"_s},
                   {u"PoByPlanNoByBillPer"_s, u"100"_s},
                   {u"MSNotifyUsableMinStock"_s, u"True"_s},
                   {u"PAcceptByBill"_s, u"True"_s},
                   {u"PAcceptMorePer"_s, u"5"_s},
                   {u"MSendByBill"_s, u"True"_s},
                   {u"MSendMorePer"_s, u"3"_s},
                   {u"PoPlanByMaterialPrint"_s, u"False"_s},
                   {u"PAcceptByMaterialPrint"_s, u"False"_s},
                   {u"PBackByMaterialPrint"_s, u"False"_s},
                   {u"PAcceptFecthPlanPrice"_s, u"False"_s},
               });
}

// TrelTableAdd rows link to TrelTable through Module_ID. A line table names its MainTable and the
// KeyColumn it shares with it. StockMove is listed under MAT_ACCEPT with the condition BillType =
// '采购收料' and under MAT_STOCK with none; the key (Module_ID, TableName) allows one entry of a table
// per module. Of the two sample StockMove rows, only the first has that bill type.
void insertModules(Connection& connection) {
    // DisplayIndex starts again at 1 within each GroupCaption. Across the rows Cancel takes the
    // values 0, NULL and 1; the 1 belongs to the module whose caption marks it as no longer in
    // use.
    insertRows(connection, u"TrelTable"_s,
               {u"Module_ID"_s, u"GroupCaption"_s, u"ModuleCaption"_s, u"DisplayIndex"_s, u"Cancel"_s},
               {
                   {u"PROD_JO"_s, u"生产管理"_s, u"生产单"_s, 1, 0},
                   {u"PROD_CUT"_s, u"生产管理"_s, u"裁床单"_s, 2, 0},
                   {u"PROD_TICKET"_s, u"生产管理"_s, u"工票登记"_s, 3, null},
                   {u"MAT_PO"_s, u"物料管理"_s, u"采购单"_s, 1, 0},
                   {u"MAT_ACCEPT"_s, u"物料管理"_s, u"采购收料单"_s, 2, 0},
                   {u"MAT_STOCK"_s, u"物料管理"_s, u"库存进出记录"_s, 3, 0},
                   {u"SAL_PAY"_s, u"工资管理"_s, u"工资发放"_s, 1, 0},
                   {u"SAL_TIME"_s, u"工资管理"_s, u"计时工资(已停用)"_s, 2, 1},
               });
    // Main tables are cleared by their condition alone; their lines follow through the key.
    insertRows(
        connection, u"TrelTableAdd"_s,
        {u"Module_ID"_s, u"TableName"_s, u"MainTable"_s, u"KeyColumn"_s, u"SqlWhere"_s, u"DisplayIndex"_s},
        {
            {u"PROD_JO"_s, u"ProdOrder"_s, null, null, null, 1},
            {u"PROD_JO"_s, u"ProdOrderDetail"_s, u"ProdOrder"_s, u"JO_No"_s, null, 1},
            {u"PROD_JO"_s, u"ProdOrderSize"_s, u"ProdOrder"_s, u"JO_No"_s, u""_s, 2},
            {u"PROD_CUT"_s, u"CutBill"_s, u""_s, null, null, 1},
            {u"PROD_CUT"_s, u"CutBillDetail"_s, u"CutBill"_s, u"Cut_No"_s, null, 1},
            {u"PROD_CUT"_s, u"CutBillSize"_s, u"CutBill"_s, u"Cut_No"_s, null, 2},
            {u"PROD_TICKET"_s, u"WorkTicket"_s, null, null, null, 1},
            {u"MAT_PO"_s, u"PurchaseOrder"_s, null, null, null, 1},
            {u"MAT_PO"_s, u"PurchaseOrderDetail"_s, u"PurchaseOrder"_s, u"PO_No"_s, null, 1},
            {u"MAT_ACCEPT"_s, u"MatAccept"_s, null, null, null, 1},
            {u"MAT_ACCEPT"_s, u"StockMove"_s, null, null, u"BillType = '采购收料'"_s, 2},
            {u"MAT_ACCEPT"_s, u"MatAcceptDetail"_s, u"MatAccept"_s, u"Accept_No"_s, null, 1},
            {u"MAT_STOCK"_s, u"StockMove"_s, null, null, null, 1},
            {u"MAT_STOCK"_s, u"FinishedStockSize"_s, null, null, null, 2},
            {u"SAL_PAY"_s, u"SalaryBill"_s, null, null, null, 1},
            {u"SAL_PAY"_s, u"SalaryBillDetail"_s, u"SalaryBill"_s, u"Salary_No"_s, null, 1},
        });
}

// Three tables get size columns: two with Stype int, and FinishedStockSize with an empty Stype.
// The six DictSize rows below correspond to the columns Size1 to Size6 once P_AddSizeFieldsForTrel
// has added them.
void insertSizes(Connection& connection) {
    insertRows(connection, u"ConstructSize"_s, {u"TableName"_s, u"Stype"_s},
               {
                   {u"ProdOrderSize"_s, u"int"_s},
                   {u"CutBillSize"_s, u"int"_s},
                   {u"FinishedStockSize"_s, u""_s},
               });
    // DisplayIndex runs from 1 for XS to 6 for XXL. Posted is 1 for the first five sizes and 0 for
    // XXL.
    insertRows(connection, u"DictSize"_s, {u"SizeNo"_s, u"SizeCaption"_s, u"DisplayIndex"_s, u"Posted"_s},
               {
                   {u"XS"_s, u"加小码"_s, 1, 1},
                   {u"S"_s, u"小码"_s, 2, 1},
                   {u"M"_s, u"中码"_s, 3, 1},
                   {u"L"_s, u"大码"_s, 4, 1},
                   {u"XL"_s, u"加大码"_s, 5, 1},
                   {u"XXL"_s, u"特大码"_s, 6, 0},
               });
}

// Twenty report templates in four groups (4, 9, 6 and 1 rows), with DisplayIndex starting again at
// 1 in each group. Cancel is 0 on most rows, NULL for rptPBack and 1 for rptUBack.
void insertPrintTemplates(Connection& connection) {
    insertRows(connection, u"PrintSetting"_s,
               {u"FileName"_s, u"GroupCaption"_s, u"FileCaption"_s, u"DisplayIndex"_s, u"Cancel"_s},
               {
                   {u"rptPO"_s, u"采购管理"_s, u"采购单"_s, 1, 0},
                   {u"rptPOPlan"_s, u"采购管理"_s, u"计划采购单"_s, 2, 0},
                   {u"rptPAccept"_s, u"采购管理"_s, u"采购收料单"_s, 3, 0},
                   {u"rptPBack"_s, u"采购管理"_s, u"采购退料单"_s, 4, null},
                   {u"rptMSend"_s, u"仓库管理"_s, u"发料单"_s, 1, 0},
                   {u"rptMSBack"_s, u"仓库管理"_s, u"发料退回单"_s, 2, 0},
                   {u"rptMDelivery"_s, u"仓库管理"_s, u"出料单"_s, 3, 0},
                   {u"rptMoveOut"_s, u"仓库管理"_s, u"调拨出库单"_s, 4, 0},
                   {u"rptMoveIn"_s, u"仓库管理"_s, u"调拨入库单"_s, 5, 0},
                   {u"rptMCheck"_s, u"仓库管理"_s, u"盘点单"_s, 6, 0},
                   {u"rptMBalance"_s, u"仓库管理"_s, u"余料调整单"_s, 7, 0},
                   {u"rptUsher"_s, u"仓库管理"_s, u"领料单"_s, 8, 0},
                   {u"rptUBack"_s, u"仓库管理"_s, u"退料单(旧格式)"_s, 9, 1},
                   {u"rptProd"_s, u"生产管理"_s, u"生产单"_s, 1, 0},
                   {u"rptBOM"_s, u"生产管理"_s, u"物料清单"_s, 2, 0},
                   {u"rptCutCount"_s, u"生产管理"_s, u"裁床计数单"_s, 3, 0},
                   {u"rptGMachCommand"_s, u"生产管理"_s, u"外发加工单"_s, 4, 0},
                   {u"rptGMachSend"_s, u"生产管理"_s, u"外发发货单"_s, 5, 0},
                   {u"rptGMachBack"_s, u"生产管理"_s, u"外发收货单"_s, 6, 0},
                   {u"rptSalarySheet"_s, u"工资管理"_s, u"工资条"_s, 1, 0},
               });
}

// The rows are linked through their keys. The cutting bill belongs to JO24001, and bundles 000001
// to 000003 are its detail lines. The work tickets refer to bundles 000001 and 000002 and to
// operations 001 and 002 of that order. The receipt refers to PO24001, and the salary bill goes to
// E015, who also holds two of the tickets. No foreign keys are declared, so the database does not
// check the order of the inserts.
void insertBusinessRows(Connection& connection) {
    insertRows(connection, u"ProdOrder"_s,
               {u"JO_No"_s, u"JO_Date"_s, u"CustomerName"_s, u"StyleNo"_s, u"OrderQty"_s, u"DeliDate"_s},
               {
                   {u"JO24001"_s, u"2024-03-02"_s, u"上海森雅服饰"_s, u"T恤-2401"_s, 1200, u"2024-04-01"_s},
                   {u"JO24002"_s, u"2024-03-05"_s, u"杭州江南布艺"_s, u"牛仔裤-M36"_s, 800, u"2024-04-10"_s},
               });
    // Piece prices fit decimal(18,4), the same four places as the ProceduePriceBits option.
    insertRows(connection, u"ProdOrderDetail"_s,
               {u"JO_No"_s, u"Procedue_No"_s, u"ProcedueName"_s, u"Price"_s},
               {
                   {u"JO24001"_s, u"001"_s, u"合肩"_s, 0.08},
                   {u"JO24001"_s, u"002"_s, u"上领"_s, 0.15},
                   {u"JO24001"_s, u"003"_s, u"钉标"_s, 0.05},
                   {u"JO24002"_s, u"001"_s, u"拼裆"_s, 0.2},
                   {u"JO24002"_s, u"002"_s, u"上腰头"_s, 0.35},
               });
    // These rows hold colours only; the per-size quantity columns are not in this table until
    // P_AddSizeFieldsForTrel adds them.
    insertRows(connection, u"ProdOrderSize"_s, {u"JO_No"_s, u"ColorName"_s},
               {{u"JO24001"_s, u"白色"_s}, {u"JO24001"_s, u"藏青"_s}, {u"JO24002"_s, u"水洗蓝"_s}});
    // 60 layers per cutting bill.
    insertRows(connection, u"CutBill"_s, {u"Cut_No"_s, u"JO_No"_s, u"CutDate"_s, u"Layers"_s},
               {{u"CB24001"_s, u"JO24001"_s, u"2024-03-08"_s, 60}});
    // Each bundle holds 30 pieces of a single colour and size.
    insertRows(connection, u"CutBillDetail"_s,
               {u"Cut_No"_s, u"Bound_No"_s, u"ColorName"_s, u"SizeNo"_s, u"Qty"_s},
               {
                   {u"CB24001"_s, u"000001"_s, u"白色"_s, u"M"_s, 30},
                   {u"CB24001"_s, u"000002"_s, u"白色"_s, u"L"_s, 30},
                   {u"CB24001"_s, u"000003"_s, u"藏青"_s, u"M"_s, 30},
               });
    insertRows(connection, u"CutBillSize"_s, {u"Cut_No"_s, u"ColorName"_s},
               {{u"CB24001"_s, u"白色"_s}, {u"CB24001"_s, u"藏青"_s}});
    // The third ticket covers 2 pieces of bundle 000002 with attribute 2. Attributes 1 and 2 both
    // exist in WorkTicketAttribute.
    insertRows(connection, u"WorkTicket"_s,
               {u"Ticket_No"_s, u"EmployeeNo"_s, u"Bound_No"_s, u"Procedue_No"_s, u"Qty"_s, u"RegDate"_s,
                u"AttributeNo"_s},
               {
                   {u"WT2403100001"_s, u"E015"_s, u"000001"_s, u"001"_s, 30, u"2024-03-10"_s, 1},
                   {u"WT2403100002"_s, u"E015"_s, u"000001"_s, u"002"_s, 30, u"2024-03-10"_s, 1},
                   {u"WT2403110001"_s, u"E022"_s, u"000002"_s, u"001"_s, 2, u"2024-03-11"_s, 2},
               });
    insertRows(connection, u"PurchaseOrder"_s, {u"PO_No"_s, u"PODate"_s, u"SupplierName"_s},
               {{u"PO24001"_s, u"2024-03-03"_s, u"佛山永盛纺织"_s}});
    // Quantities and prices are passed as doubles to suit the decimal columns.
    insertRows(connection, u"PurchaseOrderDetail"_s, {u"PO_No"_s, u"MaterialNo"_s, u"Qty"_s, u"Price"_s},
               {{u"PO24001"_s, u"FAB-0101"_s, 1500.0, 12.5}, {u"PO24001"_s, u"ACC-0203"_s, 1200.0, 0.12}});
    insertRows(connection, u"MatAccept"_s, {u"Accept_No"_s, u"AcceptDate"_s, u"PO_No"_s, u"SupplierName"_s},
               {{u"MA24001"_s, u"2024-03-06"_s, u"PO24001"_s, u"佛山永盛纺织"_s}});
    insertRows(connection, u"MatAcceptDetail"_s, {u"Accept_No"_s, u"MaterialNo"_s, u"Qty"_s},
               {{u"MA24001"_s, u"FAB-0101"_s, 1500.0}});
    // Movements carry a sign: the receipt adds 1500 of FAB-0101 and the issue removes 900, so the
    // two rows sum to 600 for that material.
    insertRows(connection, u"StockMove"_s,
               {u"Move_No"_s, u"MoveDate"_s, u"BillType"_s, u"BillNo"_s, u"MaterialNo"_s, u"Qty"_s},
               {
                   {u"SM24000001"_s, u"2024-03-06"_s, u"采购收料"_s, u"MA24001"_s, u"FAB-0101"_s, 1500.0},
                   {u"SM24000002"_s, u"2024-03-07"_s, u"生产领料"_s, u"MS24001"_s, u"FAB-0101"_s, -900.0},
               });
    insertRows(connection, u"FinishedStockSize"_s, {u"StyleNo"_s, u"ColorName"_s},
               {{u"T恤-2401"_s, u"白色"_s}});
    // Amount 4386.5 is the sum of the three detail lines below: 3560 + 526.5 + 300.
    insertRows(connection, u"SalaryBill"_s, {u"Salary_No"_s, u"SalaryMonth"_s, u"EmployeeNo"_s, u"Amount"_s},
               {{u"SB2403E015"_s, u"2024-03"_s, u"E015"_s, 4386.5}});
    insertRows(connection, u"SalaryBillDetail"_s, {u"Salary_No"_s, u"Pgm_Name"_s, u"Amount"_s},
               {
                   {u"SB2403E015"_s, u"计件工资"_s, 3560.0},
                   {u"SB2403E015"_s, u"加班工资"_s, 526.5},
                   {u"SB2403E015"_s, u"全勤奖"_s, 300.0},
               });
}

// Names the file in a failure that does not name it already.
ComError namingFile(const ComError& error, const QString& path, const QString& what) {
    // If the cause does not already contain the path, the text becomes what, path and cause. For
    // example, "disk I/O error" for a.db while opening reads "无法打开数据库文件 a.db: disk I/O error".
    const QString description = error.description().contains(path)
                                    ? error.description()
                                    : u"%1 %2: %3"_s.arg(what, path, error.description());
    // Only the description changes; number, source and line are carried over, so callers that test
    // the number see the same failure.
    return {error.number(), description, error.source(), error.line()};
}

std::unique_ptr<SqliteConnection> openExisting(const QString& path) {
    try {
        // The second argument is false here and true in openOrCreate's building connection.
        auto connection = std::make_unique<SqliteConnection>(path, false);
        // SQLite reads a file's header only on first use: this tells a database from other files.
        connection->execute(u"SELECT COUNT(*) FROM sqlite_master"_s);
        // Procedures are registered only once the file has shown itself to be a database, so any
        // other kind of file fails before this line.
        registerProcedures(*connection);
        return connection;
    } catch (const ComError& error) {
        // Only ComError is caught and renamed; any other exception passes through untouched.
        throw namingFile(error, path, u"无法打开数据库文件"_s);
    }
}

} // namespace

// Runs the statements in array order. SQLite rejects CREATE TABLE for a table that already exists,
// so this works only on a database that holds none of these tables.
void createSchema(Connection& connection) {
    for (const char* statement : schema) {
        connection.execute(QString::fromUtf8(statement));
    }
}

// Fills the tables that createSchema made; it needs that schema in place first. openOrCreate runs
// both calls inside one transaction.
void insertSampleRows(Connection& connection) {
    insertOptions(connection);
    // Five salary items, with DisplayIndex 1 to 5 in the order listed.
    insertRows(
        connection, u"SalaryPGM"_s, {u"Pgm_Name"_s, u"DisplayIndex"_s},
        {{u"加班工资"_s, 1}, {u"全勤奖"_s, 2}, {u"夜班补贴"_s, 3}, {u"住房补贴"_s, 4}, {u"社保扣款"_s, 5}});
    insertModules(connection);
    insertSizes(connection);
    insertPrintTemplates(connection);
    // Only the enciphered form is stored, from CommonFuncs::CipherText of each plain text under
    // passwordKey, the key the password dialog enciphers with by default.
    insertRows(connection, u"[Right]"_s, {u"UserNo"_s, u"Password"_s, u"UserName"_s},
               {
                   {u"0001"_s, CommonFuncs::CipherText(u"123"_s, passwordKey), u"系统管理员"_s},
                   {u"0002"_s, CommonFuncs::CipherText(u"888"_s, passwordKey), u"陈美玲"_s},
                   {u"0003"_s, CommonFuncs::CipherText(u"2024"_s, passwordKey), u"李建华"_s},
               });
    // Four attributes with two captions each give eight rows, keyed by (AttributeNo, LanguageNo).
    insertRows(connection, u"WorkTicketAttribute"_s, {u"AttributeNo"_s, u"LanguageNo"_s, u"Caption"_s},
               {
                   {1, 1, u"正常"_s},
                   {1, 2, u"Normal"_s},
                   {2, 1, u"返工"_s},
                   {2, 2, u"Rework"_s},
                   {3, 1, u"补裁"_s},
                   {3, 2, u"Recut"_s},
                   {4, 1, u"外发"_s},
                   {4, 2, u"Outsourced"_s},
               });
    insertBusinessRows(connection);
}

// openExisting calls this for every connection it returns, including the reopening of a freshly
// built file. The connection used for building gets no procedures.
void registerProcedures(SqliteConnection& connection) {
    // Each procedure (P_AddSizeFieldsForTrel among them) sits in its own file of this folder and
    // adds itself through SampleProcedure.
    SampleProcedure::registerAll(connection);
}

// Returns a connection to path, building the sample database first only when nothing exists there.
// An existing file is opened as it stands and is never refilled.
std::unique_ptr<SqliteConnection> openOrCreate(const QString& path) {
    const QFileInfo info(path);
    // Any existing file takes this branch, even one that is not a database; openExisting then
    // fails with the path named.
    if (info.exists()) {
        return openExisting(path);
    }
    // mkpath also succeeds when the folder already exists, so this stops only for a folder that
    // cannot be made.
    if (!QDir().mkpath(info.absolutePath())) {
        throw ComError(ErrorNumber::Application, u"无法创建文件夹 %1"_s.arg(info.absolutePath()),
                       u"openOrCreate"_s);
    }
    // Built under a temporary name and renamed when complete, so a failed first run leaves no
    // half-filled database behind for the next run to open.
    QTemporaryFile building(path + u".XXXXXX"_s);
    // QTemporaryFile replaces XXXXXX with random characters and creates the file beside path, so
    // the rename later stays within the same folder.
    if (!building.open()) {
        throw ComError(ErrorNumber::Application,
                       u"无法创建数据库文件 %1: %2"_s.arg(path, building.errorString()), u"openOrCreate"_s);
    }
    // Asking for the name first gives the file one (Linux may create it unnamed), so SQLite
    // opens this very file.
    const QString buildingFile = building.fileName();
    // Closing releases Qt's handle, but the object still owns the file. With autoRemove on by
    // default, it deletes the file when it goes out of scope.
    building.close();
    try {
        // The connection lives only inside the try block, so it is destroyed before the rename
        // below.
        SqliteConnection connection(buildingFile, true);
        // Schema and rows go into one transaction. If any statement throws, commitTrans is never
        // reached and the exception leaves the block.
        connection.beginTrans();
        createSchema(connection);
        insertSampleRows(connection);
        connection.commitTrans();
    } catch (const ComError& error) {
        // On this path building still has autoRemove on, so the temporary file is deleted. The
        // message names path, because the temporary name means nothing to the user.
        throw namingFile(error, path, u"无法创建数据库文件"_s);
    }
    // A closed temporary file renames as a plain file and would still remove itself, under its
    // new name, when it goes out of scope.
    if (building.rename(path)) {
        // From here the file at path is the finished database and must outlive building.
        building.setAutoRemove(false);
    } else if (!QFileInfo::exists(path)) {
        // Reached only when the rename failed and nothing exists at path.
        throw ComError(ErrorNumber::Application,
                       u"无法创建数据库文件 %1: %2"_s.arg(path, building.errorString()), u"openOrCreate"_s);
    }
    // (When the rename failed because another program created the file meanwhile, that one is
    // kept and opened.)
    return openExisting(path);
}

// An empty file selects defaultDatabaseFile(), which is built with sample data whenever it is
// missing. A named file is built only when createSample is set; otherwise it is opened as it
// stands, and a failed open comes back with the file named.
std::unique_ptr<SqliteConnection> openDatabase(const QString& file, bool createSample) {
    if (file.isEmpty()) {
        return openOrCreate(defaultDatabaseFile());
    }
    return createSample ? openOrCreate(file) : openExisting(file);
}

} // namespace qensys::sample
