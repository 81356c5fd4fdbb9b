-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- The appearance stores, one row per character, written by the first save of that kind.
-- data holds the store as JSON (position in decimal text -> item name); 穿戴 the name of
-- the item worn, empty when none.
CREATE TABLE IF NOT EXISTS `时装` (
  `id` INT NOT NULL,
  `data` MEDIUMTEXT NULL,
  `穿戴` VARCHAR(64) NOT NULL DEFAULT '',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;

CREATE TABLE IF NOT EXISTS `特效` LIKE `时装`;
CREATE TABLE IF NOT EXISTS `跟宠` LIKE `时装`;
CREATE TABLE IF NOT EXISTS `队标` LIKE `时装`;

-- The custom pieces: zidingyi the store (position -> piece record), chuandai the worn
-- set (equipment position -> piece record), both JSON.
CREATE TABLE IF NOT EXISTS `自定义时装` (
  `id` INT NOT NULL,
  `zidingyi` MEDIUMTEXT NULL,
  `chuandai` MEDIUMTEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
