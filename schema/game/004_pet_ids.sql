-- The file is UTF-8, whatever the client would assume.
SET NAMES utf8mb4;

-- The last pet ID the server handed out, in the one row of id 1: a restarted server
-- hands out IDs above it, so no two pets ever share one.
CREATE TABLE IF NOT EXISTS `宠物编号` (
  `id` TINYINT NOT NULL,
  `最后ID` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=gbk COLLATE=gbk_chinese_ci;
