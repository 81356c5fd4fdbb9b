-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- The per-character stores, one JSON document per column, one row per character id.
-- A row is created with the id alone; its empty columns load as empty documents.
CREATE TABLE IF NOT EXISTS `数据` (
  `id` INT NOT NULL,
  `宠物json` MEDIUMTEXT NULL,
  `背包json` MEDIUMTEXT NULL,
  `技能json` MEDIUMTEXT NULL,
  `守护json` MEDIUMTEXT NULL,
  `任务json` MEDIUMTEXT NULL,
  `邮件json` MEDIUMTEXT NULL,
  `好友json` MEDIUMTEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
