-- P_AddSizeFieldsForTrel @sTableName, @sDataType
--
-- Makes the size columns of one table match the size dictionary DictSize: one column per row of
-- DictSize, named by its place in the dictionary (Size1, Size2, ... SizeN for N sizes).
-- Missing columns are added with the data type (int when none is given); an existing column of
-- another type is converted in place, keeping its values; columns beyond N are left alone, so
-- no data is lost when the dictionary shrinks. A table that does not exist, or a data type that
-- is not one type name, is refused and the table stays as it was.
--
-- The size construction calls it once per row of ConstructSize, with bracketed names that may
-- carry a trailing blank: EXECUTE P_AddSizeFieldsForTrel @sTableName =[Orders ] ,@sDataType = [int ]
--
-- Install with sqlcmd (or any tool that splits batches at GO):
--   sqlcmd -S server -d Trel63 -i P_AddSizeFieldsForTrel.sql

IF OBJECT_ID(N'dbo.P_AddSizeFieldsForTrel', N'P') IS NOT NULL
    DROP PROCEDURE dbo.P_AddSizeFieldsForTrel
GO

CREATE PROCEDURE dbo.P_AddSizeFieldsForTrel
    @sTableName sysname,
    @sDataType nvarchar(128) = NULL
AS
BEGIN
    SET NOCOUNT ON;
    SET XACT_ABORT OFF;

    DECLARE @tableName sysname = LTRIM(RTRIM(@sTableName));
    DECLARE @type nvarchar(128) = REPLACE(LTRIM(RTRIM(ISNULL(@sDataType, N''))), N' ', N'');
    IF @type = N''
        SET @type = N'int';

    -- The type goes into the DDL as it is, so it must be one known type name, optionally with a
    -- length, a precision and scale, or max: int, decimal(18,2), nvarchar(max).
    DECLARE @open int = CHARINDEX(N'(', @type);
    DECLARE @baseType nvarchar(128) = CASE WHEN @open > 0 THEN LEFT(@type, @open - 1) ELSE @type END;
    DECLARE @arguments nvarchar(128) = CASE WHEN @open > 0 THEN SUBSTRING(@type, @open, 128) ELSE N'' END;
    IF TYPE_ID(@baseType) IS NULL
       OR @baseType LIKE N'%[^A-Za-z0-9_]%'
       OR (@arguments <> N''
           AND @arguments NOT LIKE N'([0-9]%)'
           AND LOWER(@arguments) <> N'(max)')
       OR (@arguments LIKE N'([0-9]%)' AND SUBSTRING(@arguments, 2, LEN(@arguments) - 2) LIKE N'%[^0-9,]%')
       OR LEN(@arguments) - LEN(REPLACE(@arguments, N',', N'')) > 1
    BEGIN
        RAISERROR(N'Column, parameter, or variable: cannot find data type %s.', 16, 1, @sDataType);
        RETURN 1;
    END

    DECLARE @objectId int = OBJECT_ID(QUOTENAME(@tableName), N'U');
    IF @objectId IS NULL
    BEGIN
        RAISERROR(N'Invalid object name ''%s''.', 16, 1, @tableName);
        RETURN 1;
    END

    DECLARE @sizes int = (SELECT COUNT(*) FROM DictSize);
    DECLARE @outerTransaction int = @@TRANCOUNT;
    -- One table is rebuilt completely or not at all.
    IF @outerTransaction = 0
        BEGIN TRANSACTION;
    ELSE
        SAVE TRANSACTION AddSizeFields;

    BEGIN TRY
        DECLARE @i int = 1;
        DECLARE @column sysname;
        DECLARE @declared nvarchar(128);
        DECLARE @sql nvarchar(max);
        WHILE @i <= @sizes
        BEGIN
            SET @column = N'Size' + CAST(@i AS nvarchar(10));
            -- The declared type of the existing column, spelt the way a caller writes one.
            SET @declared = NULL;
            SELECT @declared =
                CASE
                    WHEN t.name IN (N'varchar', N'char', N'varbinary', N'binary')
                        THEN t.name + N'(' + CASE WHEN c.max_length = -1 THEN N'max'
                                                  ELSE CAST(c.max_length AS nvarchar(10)) END + N')'
                    WHEN t.name IN (N'nvarchar', N'nchar')
                        THEN t.name + N'(' + CASE WHEN c.max_length = -1 THEN N'max'
                                                  ELSE CAST(c.max_length / 2 AS nvarchar(10)) END + N')'
                    WHEN t.name IN (N'decimal', N'numeric')
                        THEN t.name + N'(' + CAST(c.precision AS nvarchar(10)) + N','
                             + CAST(c.scale AS nvarchar(10)) + N')'
                    ELSE t.name
                END
            FROM sys.columns AS c
            JOIN sys.types AS t ON t.user_type_id = c.user_type_id
            WHERE c.object_id = @objectId AND c.name = @column;

            IF @declared IS NULL
                SET @sql = N'ALTER TABLE ' + QUOTENAME(@tableName) + N' ADD ' + QUOTENAME(@column) + N' ' + @type;
            ELSE IF LOWER(@declared) <> LOWER(@type)
                SET @sql = N'ALTER TABLE ' + QUOTENAME(@tableName) + N' ALTER COLUMN ' + QUOTENAME(@column) + N' ' + @type;
            ELSE
                SET @sql = NULL;
            IF @sql IS NOT NULL
                EXEC sys.sp_executesql @sql;
            SET @i = @i + 1;
        END

        IF @outerTransaction = 0
            COMMIT TRANSACTION;
    END TRY
    BEGIN CATCH
        IF XACT_STATE() = -1 OR (@outerTransaction = 0 AND XACT_STATE() = 1)
            ROLLBACK TRANSACTION;
        ELSE IF XACT_STATE() = 1
            ROLLBACK TRANSACTION AddSizeFields;
        THROW;
    END CATCH
    RETURN 0;
END
GO
